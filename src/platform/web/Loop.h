#pragma once
// The browser's side of the program. run() sets the App up and hands its loop to the page's
// animation frames; main returns at once and the App lives on for the page's lifetime. The
// data folder is the browser's IndexedDB (mounted and loaded by web/pre.js before main): the
// store's file is written back after every commit (seen as a change of prefs.db or its
// journal) and whenever the page is hidden or left, when the game also pauses and saves.
//
// For tests and the page, JavaScript can call web_position(site, path), the world position of an
// object as "x y z" (empty when there is none), web_tap_point(site, path), an interface
// element's middle in the canvas's CSS pixels, web_pref(site, key), a stored value as text,
// web_frame(site), the frames so far, and web_stats(site), what --stats writes, as JSON.
// A run that ends (a scene error, or a driver that finished) reports its exit code through
// Module.onGameEnd and, for anything but 0, one console error.
#include <memory>

#include "platform/app/App.h"

namespace eng::web {

struct Site;
void to_background(Site& s);
int run(std::unique_ptr<App> app);

}  // namespace eng::web

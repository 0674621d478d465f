#pragma once
// The physics layers the game puts objects on (0..31), by name. Which layers meet is set in
// GAME::awake (and by the first Obst); the level tools read the same numbers from this file
// (tools/levels/layers.py), so a scene and the code never disagree.
namespace game {

inline constexpr int kLayer_Walls = 0;         // the default: level geometry; stops sight rays
inline constexpr int kLayer_Stvor = 2;         // the engine's ignore-raycast layer
inline constexpr int kLayer_Shots = 8;         // projectiles of team 0; team 1 is the next
inline constexpr int kLayer_Units = 10;        // characters of team 0; team 1 is the next
inline constexpr int kLayer_Crane_Piece = 13;  // a building piece on the crane's hook
inline constexpr int kLayer_Paint = 22;        // paint balls
inline constexpr int kLayer_Obst = 29;         // invisible walls that only team 1 meets
inline constexpr int kLayer_Items = 30;        // loose trash and jewels
inline constexpr int kLayer_Dollar = 31;       // banknotes

// A team's (`_klan`'s) characters and projectiles.
constexpr int unit_layer(int klan) { return kLayer_Units + klan; }
constexpr int shot_layer(int klan) { return kLayer_Shots + klan; }

}  // namespace game

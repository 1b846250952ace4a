#pragma once
// Command ids the graph view carries out itself (the session menu, resource 215, sends them).

namespace graphcmd {
inline constexpr int ID_VIEW_SEPARATE = 32782;
inline constexpr int ID_VIEW_OVERLAY = 32783;
inline constexpr int ID_VIEW_STELTWA = 32787;
inline constexpr int ID_VIEW_INSTANTANEOUS = 32856;
inline constexpr int ID_VIEW_ALL_STEL = 32857;
inline constexpr int ID_VIEW_ALL_TWA = 32858;
inline constexpr int ID_TOGGLE_HIDDEN_CHANNELS = 32993;
} // namespace graphcmd

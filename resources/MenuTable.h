#pragma once

#include "engine/GameTypes.h"

#include <array>

// The menu bar: one pop-up "&Hra" and the item "&Nápověda" on the bar itself.
// No accelerators: commands come through the menu (mouse, Alt + mnemonic, F10).

inline constexpr int kAppAboutCommand = 57664;
inline constexpr int kAppExitCommand = 57665;

struct MenuEntry {
    int command;  // 0 for a separator
    const char* text;
};

inline constexpr char kGameMenuTitle[] = "&Hra";
inline constexpr char kHelpItemText[] = "&Nápověda";

inline constexpr std::array<MenuEntry, 9> kGameMenu{{
    {static_cast<int>(GameCommand::New1), "Nová &1"},
    {static_cast<int>(GameCommand::New2), "Nová &2"},
    {static_cast<int>(GameCommand::Again), "&Znovu"},
    {0, nullptr},
    {static_cast<int>(GameCommand::Last), "&Poslední"},
    {0, nullptr},
    {static_cast<int>(GameCommand::BestResults), "&Nejlepší výsledky"},
    {0, nullptr},
    {kAppExitCommand, "&Konec"},
}};

#pragma once

// The program's own texts. Czech, as the players see them.

inline constexpr char kAppName[] = "Vindrel";  // window title, settings name, message box caption
inline constexpr char kOrganizationName[] = "Quarnsoft";

inline constexpr char kCapacityMessage[] = "Gratuluji, s takovým výkonem nikdo nepočítal\n"
                                           "a hra již nemá kapacitu na další tóny melodie.\n"
                                           "Taková paměť se jen tak nevidí.";

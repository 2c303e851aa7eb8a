#pragma once

// The program's own texts. Czech, as the players see them.

inline constexpr char kAppName[] = "Vindrel";  // window title, settings name, message box caption
inline constexpr char kOrganizationName[] = "Quarnsoft";

inline constexpr char kCapacityMessage[] = "Gratuluji, s takovým výkonem nikdo nepočítal\n"
                                           "a hra již nemá kapacitu na další tóny melodie.\n"
                                           "Taková paměť se jen tak nevidí.";

// What a screen reader says of the board. Short: it reads them every time the board gets the focus.
inline constexpr char kBoardAccessibleName[] = "Hrací deska";
inline constexpr char kBoardAccessibleDescription[] =
    "Žlutá vlevo nahoře R Q, modrá vlevo dole F C, oranžová vpravo dole G M, červená vpravo nahoře T P. "
    "Mimo hru R Nová 1, F Nová 2, G Poslední, T Znovu.";
// The pads by tone, with their keys.
inline constexpr const char* kPadAccessibleNames[] = {"Žlutá vlevo nahoře, R Q", "Modrá vlevo dole, F C",
                                                       "Oranžová vpravo dole, G M", "Červená vpravo nahoře, T P"};
// Told when a game has ended: "Konec hry 1, 5 tónů" and, after a new best, ", rekord".
inline constexpr char kResultGamePrefix[] = "Konec hry ";
inline constexpr char kResultToneOne[] = "tón";        // 1
inline constexpr char kResultToneFew[] = "tóny";       // 2 to 4
inline constexpr char kResultToneMany[] = "tónů";      // 0, 5 and more
inline constexpr char kResultRecordSuffix[] = ", nový rekord";

/*
 * Lays out the best-results, new-record and about boxes as compile-time tables. A row gives a
 * control's id, kind, text, rectangle (left, top, width, height) and one of the shared styles; a
 * DialogTemplate then joins the caption and the dialog's width and height to its rows. Fields that
 * are read or filled have ids of their own, through which GetDlgItem finds them, while texts,
 * group boxes and the icon share kNoControlId and cannot be told apart by id.
 */
#pragma once

#include "platform/dialog/DialogTemplate.h"

// The program's three dialogs. Positions and sizes in dialog units.

// Fields of the best-results dialog and the new-record dialog.
inline constexpr int kBestHolderName1Id = 1000;
inline constexpr int kBestTones1Id = 1001;
inline constexpr int kBestHolderName2Id = 1002;
inline constexpr int kBestTones2Id = 1003;
// Equal to kBestHolderName2Id without a clash: a field is looked up within its own dialog, so ids
// need to differ only there.
inline constexpr int kNewHolderNameId = 1002;

// The same path as assets::kWindowIcon, repeated as a plain literal because a QString cannot stand
// in a constexpr table. If the icon's path changes, change both.
inline constexpr char kAboutIconResource[] = ":/icon/128";

namespace dialogStyles {

// The two record dialogs.
inline constexpr ControlStyle kRecordEdit{.tabStop = true, .border = true, .autoHScroll = true};
inline constexpr ControlStyle kRecordButton{.tabStop = true};
inline constexpr ControlStyle kRecordText{.group = true};

// The about box.
inline constexpr ControlStyle kAboutButton{.tabStop = true, .group = true};
// Empty braces leave each option at the default that ControlStyle gives it.
inline constexpr ControlStyle kAboutIcon{};
inline constexpr ControlStyle kAboutCentredText{.group = true, .centreVertically = true};
inline constexpr ControlStyle kAboutLeftText{.group = true};
inline constexpr ControlStyle kAboutGroupBox{};

}  // namespace dialogStyles

// The texts also name the fields for screen readers: the first score field is read as "Hra 1
// tónů", from both texts of its row, and AccessibleTreeTest expects exactly that.
inline constexpr ControlTemplate kBestResultsControls[] = {
    {IDOK, ControlKind::DefaultPushButton, "Zpět", {54, 46, 50, 14}, dialogStyles::kRecordButton},
    {kNoControlId, ControlKind::LeftText, "Hra 1", {7, 10, 18, 8}, dialogStyles::kRecordText},
    {kBestHolderName1Id, ControlKind::EditField, "", {34, 7, 66, 14}, dialogStyles::kRecordEdit},
    {kBestTones1Id, ControlKind::EditField, "", {106, 7, 23, 14}, dialogStyles::kRecordEdit},
    {kNoControlId, ControlKind::LeftText, "tónů", {135, 10, 15, 8}, dialogStyles::kRecordText},
    {kNoControlId, ControlKind::LeftText, "Hra 2", {7, 29, 18, 8}, dialogStyles::kRecordText},
    {kBestHolderName2Id, ControlKind::EditField, "", {34, 25, 65, 14}, dialogStyles::kRecordEdit},
    {kBestTones2Id, ControlKind::EditField, "", {106, 26, 24, 14}, dialogStyles::kRecordEdit},
    {kNoControlId, ControlKind::LeftText, "tónů", {135, 29, 15, 8}, dialogStyles::kRecordText},
};

inline constexpr DialogTemplate kBestResultsTemplate{139, "Nejlepší výsledky", 157, 68, kBestResultsControls};

// The field comes first in the table although its text stands above it on screen: the text ends at
// 7 + 8 = 15 and the field starts at 18. That text is also the field's accessible name.
inline constexpr ControlTemplate kNewRecordControls[] = {
    {kNewHolderNameId, ControlKind::EditField, "", {34, 18, 118, 14}, dialogStyles::kRecordEdit},
    {IDOK, ControlKind::DefaultPushButton, "OK", {67, 36, 50, 14}, dialogStyles::kRecordButton},
    {kNoControlId,
     ControlKind::LeftText,
     "Gratuluji, dosáhli jste nového maxima!",
     {34, 7, 118, 8},
     dialogStyles::kRecordText},
};

// Text and field run from 34 to 34 + 118 = 152, which leaves 34 units on the right of 186 as well;
// a new width needs new positions to stay centred.
inline constexpr DialogTemplate kNewRecordTemplate{140, "Rekord!", 186, 57, kNewRecordControls};

// The address lines reach the right edge of the widest help line, so that
// our addresses fit on one line.
inline constexpr ControlTemplate kAboutControls[] = {
    {IDOK, ControlKind::DefaultPushButton, "OK", {157, 7, 50, 14}, dialogStyles::kAboutButton},
    {kNoControlId, ControlKind::Icon, kAboutIconResource, {15, 10, 21, 20}, dialogStyles::kAboutIcon},
    {kNoControlId,
     ControlKind::CentredText,
     "Vindrel 1.0 © Quarnsoft",
     {40, 12, 110, 8},
     dialogStyles::kAboutCentredText},
    {kNoControlId, ControlKind::GroupBox, "Autoři", {7, 94, 200, 45}, dialogStyles::kAboutGroupBox},
    {kNoControlId, ControlKind::CentredText, "Program", {82, 104, 50, 8}, dialogStyles::kAboutCentredText},
    {kNoControlId, ControlKind::CentredText, "Grafika a zvuk", {80, 114, 53, 8}, dialogStyles::kAboutCentredText},
    {kNoControlId, ControlKind::CentredText, "Testování", {74, 124, 65, 8}, dialogStyles::kAboutCentredText},
    {kNoControlId, ControlKind::GroupBox, "Nápověda", {7, 34, 200, 55}, dialogStyles::kAboutGroupBox},
    {kNoControlId,
     ControlKind::LeftText,
     "Smysl hry spočívá v opakování melodi po počítači.",
     {14, 44, 184, 8},
     dialogStyles::kAboutLeftText},
    {kNoControlId,
     ControlKind::LeftText,
     "Při hře 2 si sami doplňujete poslední tón melodie.",
     {13, 55, 154, 8},
     dialogStyles::kAboutLeftText},
    {kNoControlId,
     ControlKind::LeftText,
     "Ovládá se pomocí kláves : R,T,F,G, a  Q,C,M,P",
     {13, 66, 150, 8},
     dialogStyles::kAboutLeftText},
    {kNoControlId,
     ControlKind::LeftText,
     "Může hrát více lidí na 1 počítači - každý má své tlačítko.",
     {13, 76, 179, 8},
     dialogStyles::kAboutLeftText},
    {kNoControlId,
     ControlKind::LeftText,
     "E-Mail - info@quarnsoft.example",
     {67, 151, 131, 8},
     dialogStyles::kAboutLeftText},
    {kNoControlId, ControlKind::GroupBox, "Kontakt", {7, 141, 200, 33}, dialogStyles::kAboutGroupBox},
    {kNoControlId,
     ControlKind::LeftText,
     "WWW - www.quarnsoft.example",
     {61, 163, 137, 8},
     dialogStyles::kAboutLeftText},
};

// The group boxes span 7 to 207, so 214 leaves equal margins of 7. The lowest ends at 141 + 33 =
// 174, inside the height of 182. The right edge shared by the addresses and the widest help line
// is 198: 14 + 184, 67 + 131 and 61 + 137.
inline constexpr DialogTemplate kAboutTemplate{100, "O Hře Vindrel", 214, 182, kAboutControls};

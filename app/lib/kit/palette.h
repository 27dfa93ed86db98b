// The one palette and type scale of the app's screens: every colour a scene or page paints
// and the sizes its texts come in. A page names a colour by its job here, never by value.
#pragma once

#include "engine/color.h"

namespace velora::kit {

// ---- the store's colours ----
// The store's red: bars, heading strips, page buttons, figures.
inline constexpr eng::Color kStoreRed = eng::Color::rgb255(158, 29, 34);
// The back button on a red bar.
inline constexpr eng::Color kDeepRed = eng::Color::rgb255(110, 15, 20);
// The shade behind the redemption barcodes.
inline constexpr eng::Color kShadeRed = eng::Color::rgb255(60, 10, 12);
inline constexpr eng::Color kGold = eng::Color::rgb255(184, 140, 40);

// ---- greys ----
// The strip of a plain scene, the member header.
inline constexpr eng::Color kStripGrey = eng::Color::rgb255(70, 70, 70);
// The plain page and scene ground.
inline constexpr eng::Color kPageGrey = eng::Color::rgb255(238, 238, 238);
inline constexpr eng::Color kPanelGrey = eng::Color::rgb255(225, 225, 225);
inline constexpr eng::Color kRowLine = eng::Color::rgb255(220, 220, 220);
// The note in the middle of a page and quiet captions.
inline constexpr eng::Color kNoteGrey = eng::Color::rgb255(90, 90, 90);
inline constexpr eng::Color kLabelGrey = eng::Color::rgb255(110, 110, 110);
inline constexpr eng::Color kDetailGrey = eng::Color::rgb255(64, 64, 64);
inline constexpr eng::Color kNavigationBarGrey = eng::Color::gray(0.93);
inline constexpr eng::Color kDashboardGround = eng::Color::gray(0.96);
inline constexpr eng::Color kShopGround = eng::Color::gray(0.9);
inline constexpr eng::Color kCardViewGround = eng::Color::gray(0.3);
inline constexpr eng::Color kPlaceholderText = eng::Color::gray(0.3);
inline constexpr eng::Color kCancelButton = eng::Color::gray(0.6);
inline constexpr eng::Color kFieldStroke = eng::Color::gray(0.6);
inline constexpr eng::Color kBadgeGrey = eng::Color::gray(0.85);
// A light label while its button is held.
inline constexpr eng::Color kLabelOverGrey = eng::Color::gray(0.85);
inline constexpr eng::Color kLabelOverPale = eng::Color::gray(0.9);
// A button on a coloured bar: a shade of the bar.
inline constexpr eng::Color kBarButtonShade = eng::Color::gray(0, 0.25);
// The login scene's bars over its slideshow, and the faint text over them.
inline constexpr eng::Color kLoginBar = eng::Color::gray(0, 0.65);
inline constexpr eng::Color kLoginLinkBar = eng::Color::gray(0, 0.5);
inline constexpr eng::Color kLoginFaintText = eng::Color::gray(1, 0.8);
// The dark buttons of the account scenes and of the account pages.
inline constexpr eng::Color kFormButton = eng::Color::rgb255(45, 45, 48);
inline constexpr eng::Color kFootButton = eng::Color::rgb255(45, 45, 45);

// ---- the other colours ----
inline constexpr eng::Color kLinkBlue = eng::Color::rgb255(30, 110, 200);
inline constexpr eng::Color kHeadingBlue = eng::Color::rgb255(20, 90, 190);
inline constexpr eng::Color kAlertRed = eng::Color::rgb255(210, 30, 30);
inline constexpr eng::Color kOrange = eng::Color::rgb255(240, 140, 20);
inline constexpr eng::Color kMagenta = eng::Color::rgb255(200, 30, 150);
inline constexpr eng::Color kOkGreen = eng::Color::rgb255(40, 150, 70);
// The badges of a stamp history row.
inline constexpr eng::Color kReceivedFill = eng::Color::rgb255(200, 240, 200);
inline constexpr eng::Color kReceivedText = eng::Color::rgb255(0, 110, 0);
inline constexpr eng::Color kUsedFill = eng::Color::rgb255(255, 218, 185);
inline constexpr eng::Color kBothFill = eng::Color::rgb255(150, 200, 240);

// ---- the type scale ----
inline constexpr double kTextSmall = 16;   // a small button's label
inline constexpr double kTextBody = 18;    // body lines, button labels, strips
inline constexpr double kTextLarge = 20;   // captions, headings, large buttons
inline constexpr double kTextNote = 24;    // the note in the middle of a page
inline constexpr double kTextFigure = 26;  // a balance

}  // namespace velora::kit

#pragma once

// Pictograms and plates shared by the HUD, the effects and the menus. Each draws centred on
// (cx, cy) within a square of side `size`, so one drawing serves every picture size.

#include "assetgen/Paint.h"

#include <string>

namespace assetgen {

// The seven balls of the shop, 0 the classic one.
void iconBall(cairo_t* cr, double cx, double cy, double size, int style = 0);
void iconCoin(cairo_t* cr, double cx, double cy, double size);
void iconDiamond(cairo_t* cr, double cx, double cy, double size);
void iconStar(cairo_t* cr, double cx, double cy, double size, bool filled);
void iconCup(cairo_t* cr, double cx, double cy, double size, const Color& metal = rgb(0xFFC107));
void iconLock(cairo_t* cr, double cx, double cy, double size, double open = 0);
void iconMusic(cairo_t* cr, double cx, double cy, double size, bool on);
void iconSpeaker(cairo_t* cr, double cx, double cy, double size, bool on);
void iconShare(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconArrow(cairo_t* cr, double cx, double cy, double size, double angleDeg, const Color& c); // 0 = right
void iconCross(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconCheck(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconPlus(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconMinus(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconPlay(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconPause(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconHome(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconRetry(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconQuestion(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconInfo(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconThumb(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconShirt(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconMask(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconGift(cairo_t* cr, double cx, double cy, double size);
void iconHand(cairo_t* cr, double cx, double cy, double size); // pointing hand, fingertip up-left
void iconCalendar(cairo_t* cr, double cx, double cy, double size, int day);
void iconPodium(cairo_t* cr, double cx, double cy, double size);
void iconMedal(cairo_t* cr, double cx, double cy, double size, const Color& metal);
void iconDoor(cairo_t* cr, double cx, double cy, double size, const Color& c);
void iconGrid(cairo_t* cr, double cx, double cy, double size, const Color& c); // "more games"
void iconGoalNet(cairo_t* cr, double cx, double cy, double size);
void iconGear(cairo_t* cr, double cx, double cy, double size, const Color& c);

// The match items: 0 fly shoes, 1 shield, 2 ice bomb, 3 combo ball.
void iconItem(cairo_t* cr, double cx, double cy, double size, int item);
// The four skills: 1 power kick, 2 sword, 3 shadow dash, 4 thunder blast.
void iconSkill(cairo_t* cr, double cx, double cy, double size, int skill, bool grey = false);
// The four footballer attributes: 0 power, 1 technique, 2 speed, 3 shooting.
void iconAttribute(cairo_t* cr, double cx, double cy, double size, int attribute);
// Match buffs and chapter acts, 0..7.
void iconBuff(cairo_t* cr, double cx, double cy, double size, int buff);

// A glossy rounded plate, the base of every button.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, const Color& base, double border = 3);
// A round glossy button face.
void roundPlate(cairo_t* cr, double cx, double cy, double r, const Color& base, double border = 3);
// A panel: a dark-rimmed frame with a lighter inner area.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Color& rim, const Color& inner);

// The game's default text look: white bold with a dark outline.
TextStyle labelStyle(double size, const Color& fill = rgb(0xFFFFFF), const Color& outline = rgb(0x2B1B0E));

// Colours of the house style.
namespace palette {
inline const Color green = rgb(0x43A047);
inline const Color orange = rgb(0xFB8C00);
inline const Color blue = rgb(0x1E88E5);
inline const Color red = rgb(0xE53935);
inline const Color gold = rgb(0xFFC107);
inline const Color purple = rgb(0x8E24AA);
inline const Color grey = rgb(0x90A4AE);
inline const Color wood = rgb(0x6D4C41);
inline const Color cream = rgb(0xFFF3D6);
inline const Color navy = rgb(0x1A2A4A);
} // namespace palette

} // namespace assetgen

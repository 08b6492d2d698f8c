#pragma once

// Which edge or corner a sizing drag moves; the ordinals are stored, so they never change.
enum class TSizingDirection {
  sdNull = 0,
  sdLeft = 1,
  sdTop = 2,
  sdRight = 3,
  sdBottom = 4,
  sdLeftTop = 5,
  sdLeftBottom = 6,
  sdRightTop = 7,
  sdRightBottom = 8
};

// What a left-button drag on the design surface does.
enum class TLabelMouseState { SELECTING, MS_MOVING, MS_SIZING, MS_SELECT_MOVING, MS_SELECT_CTRL, MS_SELECT_SHIFT };

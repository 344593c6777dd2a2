// HTML colour texts of the theme lighting.
#include <gtest/gtest.h>

#include "data/ThemeModel.h"
#include "platform/HtmlColor.h"

namespace {
using platform::Color;

TEST(ColourText, FormsAndFailures) {
  // Hex 80 is 128 of 255, and the short digit 8 is doubled to 88, which is 136.
  const float half = 128.0f / 255.0f;
  const float x88 = 136.0f / 255.0f;
  struct Case {
    const char* text;
    Color colour;
  };
  const Case cases[] = {
      {"#FF000080", {1, 0, 0, half}},
      {"#ff000080", {1, 0, 0, half}},
      {"#FF0000", {1, 0, 0, 1}},  // alpha opaque when not given
      {"#00ff00", {0, 1, 0, 1}},
      {"#F00", {1, 0, 0, 1}},     // short forms repeat each digit
      {"#F008", {1, 0, 0, x88}},
      {"#000000FF", {0, 0, 0, 1}},
      // Anything else is (0, 0, 0, 0).
      {"", {0, 0, 0, 0}},
      {"#", {0, 0, 0, 0}},
      {"FF0000", {0, 0, 0, 0}},
      {"#FF00001", {0, 0, 0, 0}},
      {"#GG0000", {0, 0, 0, 0}},
      {"red", {0, 0, 0, 0}},
      {" #FF0000", {0, 0, 0, 0}},
      {"#FF0000 ", {0, 0, 0, 0}},
      {"#FF00008000", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Parse has no separate failure result: a text it can't read comes back as transparent black,
    // which differs from opaque black only in its alpha.
    EXPECT_EQ(platform::HtmlColor::Parse(c.text), c.colour) << '"' << c.text << '"';
  }
}

TEST(ColourText, LightingGettersParseTheirOwnText) {
  // Fog, sky and equator each get a different colour, so a getter reading another's field would
  // show up. The empty ground text takes the failure path and gives (0, 0, 0, 0).
  Torvelle::ThemeLightingParameters lighting;
  lighting.fogColor = "#FF000080";
  lighting.skyColor = "#00F";
  lighting.equatorColor = "#00FF00";
  lighting.groundColor = "";
  EXPECT_EQ(lighting.GetFogColor(), (Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(lighting.GetSkyColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(lighting.GetEquatorColor(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(lighting.GetGroundColor(), (Color{0, 0, 0, 0}));
}

}  // namespace

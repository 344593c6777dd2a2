#pragma once
// Colours written as HTML colour text: "#RGB", "#RGBA", "#RRGGBB" or
// "#RRGGBBAA" (hexadecimal digits in either letter case). Alpha is opaque
// when the text does not give it.
#include <string_view>

#include "platform/Math.h"

namespace platform {

namespace HtmlColor {
// True and the colour when the text is one of the four forms; otherwise
// false and `out` untouched. Channels are in [0, 1].
bool TryParse(std::string_view text, Color& out);
// The colour of the text, or (0, 0, 0, 0) when it does not parse.
Color Parse(std::string_view text);
}  // namespace HtmlColor

}  // namespace platform

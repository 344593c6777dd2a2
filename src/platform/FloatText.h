#pragma once
// Floats written as people read them: the shortest decimal text that reads
// back as the same float, so 0.3f is "0.3" and not "0.30000001192092896".
#include <string>

namespace platform::FloatText {

// The shortest text of a float ("0.3", "1e-05", "16777216"; "inf").
std::string Shortest(float value);
// The double that the shortest text of the float stands for (0.3f -> 0.3),
// the value to put into JSON; a non-finite float comes back as it is.
double AsShortestDouble(float value);

}  // namespace platform::FloatText

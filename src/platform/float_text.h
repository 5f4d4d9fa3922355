#pragma once
// A float as the shortest decimal text that reads back as the same float ("0.7", not the
// "0.699999988" its binary value spells out): how a designer wrote it in a configuration.
#include <string>

namespace tessera {

std::string ShortestFloatText(float value);

}  // namespace tessera

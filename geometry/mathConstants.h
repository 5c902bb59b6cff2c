// Mathematical constants of the program, defined once.
#pragma once

// pi, rounded to the nearest double.
constexpr double kPi = 3.14159265358979323846;

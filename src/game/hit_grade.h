#pragma once
#include <cstdint>

struct Shot;
struct Target;

// 3, 2 or 1 by how close the shot passes the target's centre; 0 for no hit. Distances are
// truncated to whole units and the first fitting zone decides.
std::int32_t hitGrade(const Shot& shot, const Target& target);

// Points and level progress a grade is worth.
std::int32_t gradePoints(std::int32_t grade);
std::int32_t gradeProgress(std::int32_t grade);

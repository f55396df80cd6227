/*
 * Grades a shot against a target by its sideways, vertical and depth distances, then turns the
 * grade into points and level progress.
 */
#include "game/hit_grade.h"

#include "game/shot.h"
#include "game/target.h"

#include <cmath>

std::int32_t hitGrade(const Shot& shot, const Target& target) {
    const auto across = static_cast<std::int32_t>(std::fabs(shot.x - target.x));
    const auto up = static_cast<std::int32_t>(std::fabs(shot.y - target.y));
    const auto depth = static_cast<std::int32_t>(std::fabs(shot.z - target.z));
    // A depth of exactly 10 still counts: a shot moving 20 a frame from 0 stands at 240, then 260,
    // so a target at 250 is tested twice.
    if (depth > 10) return 0;
    if (across <= 2 && up <= 2) return 3;
    if (across <= 15 && up <= 15) return 2;
    if (across <= 30 && up <= 30) return 1;
    return 0;
}

std::int32_t gradePoints(std::int32_t grade) {
    switch (grade) {
        case 3: return 1000;
        case 2: return 500;
        case 1: return 100;
        default: return 0;
    }
}

std::int32_t gradeProgress(std::int32_t grade) {
    switch (grade) {
        case 3: return 4;
        case 2: return 2;
        case 1: return 1;
        default: return 0;
    }
}

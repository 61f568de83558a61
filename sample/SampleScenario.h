#pragma once

#include <string>

class CChinaMap;

// Portraits: warriors, scholars and lords, in this order of face numbers.
constexpr int SAMPLE_WARRIOR_FACES = 10;
constexpr int SAMPLE_SCHOLAR_FACES = 8;
constexpr int SAMPLE_LORD_FACES = 6;
constexpr int SAMPLE_FACE_COUNT = SAMPLE_WARRIOR_FACES + SAMPLE_SCHOLAR_FACES + SAMPLE_LORD_FACES;

// Fills the registries with the sample scenario: the lords of the late Han, their
// cities and passes at their places on the map, the roads between neighbouring
// cities and the generals, serving, searchable and not yet placed. Places are
// checked against the map (on land, icons apart); a mistake in the tables is
// reported in strError and nothing is built.
bool BuildSampleScenario(const CChinaMap& map, std::string& strError);

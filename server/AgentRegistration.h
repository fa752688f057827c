#pragma once

// Registers the three agents with the class factory under their ProgIDs, so that a host creates
// them by name. Safe to call more than once.
void registerAgentClasses();

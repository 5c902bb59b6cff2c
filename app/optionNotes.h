// Notes in the run log on options that a run accepts but that change nothing in it, and on frame counts too
// small to show a motion: a user who gave them learns so once, at the start of the log.
#pragma once

class cInfo;
class cParameters;

void logOptionNotes(cParameters const& params, cInfo& info);

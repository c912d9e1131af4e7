// The question store of the exercises: "\data.Muc" (366 16-bit counts, one
// per question group: units 1 to 9, then structure topics 1 to 357 as groups
// 10 to 366) and the coded store "\data.vbt" / "\data.bt" (record q the
// position before question q's text, record QTotal + q before its
// explanation; both texts end at "@").
//
// Each group owns max(count, 1) consecutive question numbers, the groups in
// order, so an empty group still owns one record.
#pragma once

#include <cstdint>

#include "core/globals.h"

namespace lumeran {

constexpr int kGroupCount = 366;
constexpr int kUnitGroups = 9;
// The backtick mark: a reference to a structure topic in an explanation.
constexpr char kTopicRefMark = '`';

// Whether the question store is there to build an exercise from: its three
// files present and not empty, and the index and the texts reaching as far as
// the counts say (no record missing, no position past the end of "\data.bt",
// the last text ended by its "@"). Otherwise the first missing, empty or cut
// file is named in the timed message of a missing file. Runs after
// LoadExerciseCounts.
bool QuestionStoreReady();
// Reads "\data.Muc" into GroupCount and computes QTotal, once per run (a
// missing or short file reads as 0: every group then owns one record).
void LoadExerciseCounts();
// The first question number of group g (1 to 366): 1 + the sum of
// max(GroupCount(h), 1) for h below g.
std::int32_t FirstQuestionOfGroup(int g);
// Sets QNumber, shows the question caption and reads question q into
// ItemText (up to "@", or the end of "\data.bt").
void ReadQuestionText(std::int32_t q);
// Reads the explanation of question q into ExplText; runs after
// ReadQuestionText(q), whose kind digit decides what a "?" at a line start
// means (a topic reference, or the end for word order). Explanations longer
// than one character of kinds other than word order get their references
// expanded.
void ReadExplanation(std::int32_t q);
// In units 2 and 3: one section of references to topics 2 to 69 per blank,
// appended to ExplText, and the references expanded again.
void AddAllTopicRefs();
// The structure topic whose title equals w (a final CR is first removed from
// w itself), or 0.
std::int16_t FindTopicTitle(Bytes& w);

}  // namespace lumeran

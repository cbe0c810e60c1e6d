#include "vst3/BlockAutomation.h"

#include <algorithm>
#include <cmath>

#include "shell/ParameterValues.h"
#include "vst3/EffectValues.h"

namespace vst3 {

BlockAutomation::BlockAutomation(IParameterChanges* changes, int32 frames, shell::EqualizerEffect& effect)
    : equalizer(effect), lastFrame(frames > 0 ? frames - 1 : 0) {
    if (!changes) return;
    const int32 listed = std::min(changes->getParameterCount(), kMaxQueues);
    // A queue has at most one point a frame, and a host may repeat a few.
    const int64 pointBudget = int64{std::max(frames, 0)} + kSparePoints;
    int32 laneOfId[kParameterIdCount];
    std::fill(std::begin(laneOfId), std::end(laneOfId), -1);
    for (int32 i = 0; i < listed; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue) break;
        const ParamID id = queue->getParameterId();
        if (id >= kParameterIdCount || !isShown(id) || isReadOnly(id)) continue;
        if (laneOfId[id] < 0) laneOfId[id] = laneCount++;
        const float held = effectValueOf(equalizer, id);
        const auto points = static_cast<int32>(std::clamp(int64{queue->getPointCount()}, int64{0}, pointBudget));
        Lane& lane = lanes[laneOfId[id]];
        lane = Lane{queue, id, points, 0, -1, hostValue(id, held), false, 0, 0.0, 0.0, held, 0};
        readNextPoint(lane);
    }
}

void BlockAutomation::readNextPoint(Lane& lane) const {
    lane.hasEnd = false;
    while (lane.pointsLeft > 0) {
        --lane.pointsLeft;
        int32 offset = 0;
        ParamValue value = 0.0;
        if (lane.queue->getPoint(lane.nextPoint++, offset, value) != kResultOk) {
            lane.pointsLeft = 0;
            return;
        }
        if (std::isnan(value)) continue;
        lane.toFrame = std::clamp(offset, std::max(lane.fromFrame, 0), lastFrame);
        lane.toValue = shell::clampUnit(value);
        lane.hasEnd = true;
        // A piece of no frames (a point at the frame of the one before) is
        // passed over before any frame on it is played.
        const int32 length = lane.toFrame - lane.fromFrame;
        lane.slope = length > 0 ? (lane.toValue - lane.fromValue) / length : 0.0;
        return;
    }
}

void BlockAutomation::hand(Lane& lane, ParamValue value) {
    // A step that leaves the stored value as it is designs nothing.
    const float stored = effectValue(lane.id, value);
    if (stored == lane.held) return;
    lane.held = stored;
    setEffectValue(equalizer, lane.id, stored);
}

void BlockAutomation::changeAt(int32 frame) {
    for (int32 i = 0; i < laneCount; ++i) {
        Lane& lane = lanes[i];
        if (lane.due != frame) continue;
        while (lane.hasEnd && lane.toFrame <= frame) {
            lane.fromFrame = lane.toFrame;
            lane.fromValue = lane.toValue;
            readNextPoint(lane);
        }
        if (!lane.hasEnd) {
            // Past the last point: its value holds (a queue of no point
            // changes nothing).
            if (lane.fromFrame >= 0) hand(lane, lane.fromValue);
            lane.due = kNever;
            continue;
        }
        // On the line from one point to the next.
        hand(lane, lane.fromValue + lane.slope * (frame - lane.fromFrame));
        const int64 nextStep = (int64{frame} / kStepFrames + 1) * kStepFrames;
        lane.due =
            lane.toValue == lane.fromValue ? lane.toFrame : static_cast<int32>(std::min(int64{lane.toFrame}, nextStep));
    }
}

int32 BlockAutomation::nextChange() const {
    int32 next = lastFrame + 1;
    for (int32 i = 0; i < laneCount; ++i) next = std::min(next, lanes[i].due);
    return next;
}

bool BlockAutomation::changesAt(int32 frame) const {
    for (int32 i = 0; i < laneCount; ++i)
        if (lanes[i].due == frame) return true;
    return false;
}

void BlockAutomation::changeToLastValues() {
    for (int32 i = 0; i < laneCount; ++i) {
        Lane& lane = lanes[i];
        while (lane.hasEnd) {
            lane.fromFrame = lane.toFrame;
            lane.fromValue = lane.toValue;
            readNextPoint(lane);
        }
        if (lane.fromFrame >= 0) hand(lane, lane.fromValue);
        lane.due = kNever;
    }
}

}  // namespace vst3

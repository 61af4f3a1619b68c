#pragma once

#include "client/assets/position.h"
#include "client/things/cancel_event.h"
#include "client/things/declarations.h"
#include "framework/core/timer.h"
#include "framework/util/point.h"

/// The three numbers with which newer servers turn a speed into the pace of a step.
struct SpeedFormula {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;

    /// Needs its game feature and all three numbers.
    bool isInUse() const;
    /// At least 1.
    uint16_t toStepSpeed(uint16_t speed) const;
};

/// How long a step takes, in milliseconds, for the two speeds that it was worked out from.
struct StepTiming {
    uint16_t speed = 0;
    uint16_t groundSpeed = 0;
    uint16_t straight = 0;
    uint16_t diagonal = 0;
};

/// The running step, or the last one. The creature already stands on `to`, and is drawn `offset` away from it.
struct CreatureWalk {
    bool active = false;
    Position from;
    Position to;
    Qvn::Direction direction = Qvn::InvalidDirection;
    /// A turn that waits for the end of the step.
    Qvn::Direction pendingTurn = Qvn::InvalidDirection;
    Timer timer;
    StepTiming timing;
    int walkedPixels = 0;
    Point offset;
    /// The tile that draws the creature meanwhile. Weak, because it owns the creature for that time.
    std::weak_ptr<Tile> tile;
    /// The step's next update, or the cycle of a march on the spot.
    EventPtr updateEvent;
    /// Brings the feet to rest unless another step follows.
    EventPtr finishEvent;

    int getDuration() const { return Qvn::isDiagonal(direction) ? timing.diagonal : timing.straight; }
};

struct WalkAnimation {
    /// 0 is standing.
    int phase = 0;
    Timer phaseTimer;
    /// The step time of a march on the spot; 0 for none.
    uint16_t staticInterval = 0;
    /// The reasons to keep the feet still.
    uint32_t holds = 0;
};

/// A parabola that lifts a creature up and to the left.
struct CreatureJump {
    Timer timer;
    int height = 0;
    int duration = 0;
    /// Pixels at the last update.
    float lift = 0.0F;
    EventPtr updateEvent;

    double getLiftAt(int64_t time) const;
    /// Milliseconds from `time` until the lift reaches another whole pixel; at least 1.
    int getDelayAfter(int64_t time) const;
};

/// Whether a creature is on the map. A removal takes effect a turn late, so that a move is not seen as one.
struct CreaturePresence {
    bool removed = true;
    bool mayAppearWalking = false;
    Position oldPosition;
    EventPtr disappearEvent;
};

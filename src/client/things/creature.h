#pragma once

#include "client/things/creature_information.h"
#include "client/things/creature_look.h"
#include "client/things/creature_motion.h"
#include "client/things/thing.h"

/// A player, an NPC or a monster. Setters of what the server reports do nothing for an unchanged value; otherwise they
/// store it and fire its "on...Change" event.
class Creature : public Thing {
public:
    Creature();
    ~Creature() override;

    CreaturePtr asCreature() { return static_self_cast<Creature>(); }

    // Identity and state: creature.cpp

    bool isCreature() const final { return true; }
    void setId(uint32_t id) override { m_id = id; }
    uint32_t getId() const override { return m_id; }
    void setMasterId(uint32_t id) { m_masterId = id; }
    uint32_t getMasterId() const { return m_masterId; }
    void setVocation(uint8_t vocation) { m_vocation = vocation; }
    uint8_t getVocation() const { return m_vocation; }
    void setPassable(bool passable) { m_passable = passable; }
    bool isPassable() const { return m_passable; }
    bool canShoot(int distance) const;

    /// An outfit without a category is an item's when it has an auxId. One without a thing type is logged and refused.
    void setOutfit(const Outfit& outfit, bool fireCallback = true);
    const Outfit& getOutfit() const { return m_look.outfit; }
    bool isInvisible() const { return m_look.outfit.isInvisible(); }
    bool canBeSeen() const { return !isInvisible() || isPlayer(); }
    /// Ignores what is none of the eight directions.
    void setDirection(Qvn::Direction direction);
    Qvn::Direction getDirection() const { return m_direction; }
    void setLight(const Light& light) { m_look.light = light; }

    ThingType* getThingType() const override;
    Point getDisplacement() const override;
    /// Unlike the point, these two follow the mount.
    int getDisplacementX() const override { return getRiderDisplacement().x; }
    int getDisplacementY() const override { return getRiderDisplacement().y; }
    /// Both of them, or nothing where the game feature leaves them out of a creature's placement.
    Point getPlacementDisplacement() const;
    int getExactSize(int layer = 0, int x = 0, int y = 0, int z = 0, int phase = 0) override;
    /// The stronger of the outfit's light and the creature's own.
    Light getLight() const override;
    bool hasLight() const override;

    // Pace: creature_pace.cpp

    /// From the login; it holds for all creatures.
    static void setSpeedFormula(const SpeedFormula& formula);
    void setSpeed(uint16_t speed);
    uint16_t getSpeed() const { return m_speed; }
    void setBaseSpeed(uint16_t speed);
    uint16_t getBaseSpeed() const { return m_baseSpeed; }
    /// Milliseconds, on the ground that lies in `direction`; without one, on the ground of the last step.
    uint16_t getStepDuration(bool ignoreDiagonal = false, Qvn::Direction direction = Qvn::InvalidDirection);
    float getStepProgress() const;
    float getStepTicksLeft() const;
    int64_t getWalkTicksElapsed() const { return m_walk.timer.elapsedMillis(); }

    // Walking: creature_walking.cpp

    /// Starts the step's animation. The caller has moved the creature already.
    virtual void walk(const Position& from, const Position& to);
    void stopWalk();
    /// As `setDirection`, but a running step is finished first.
    void turn(Qvn::Direction direction);
    bool isWalking() const { return m_walk.active; }
    Point getWalkOffset() const { return m_walk.offset; }
    const Position& getLastStepFromPosition() const { return m_walk.from; }
    const Position& getLastStepToPosition() const { return m_walk.to; }
    /// The elevation of the ground under the creature's picture.
    int getDrawElevation() const;
    /// Marches on the spot as if a step took `interval` milliseconds; 0 stops it.
    void setStaticWalking(uint16_t interval);
    /// Counted: every true needs its false.
    void setDisableWalkAnimation(bool disable);
    bool isDisabledWalkAnimation() const { return m_walkAnimation.holds > 0; }
    /// A followed creature moves every turn and tells the map views about it.
    void setCameraFollowing(bool following) { m_cameraFollowing = following; }

    // Jumping: creature_jump.cpp

    void jump(int height, int duration);
    PointF getJumpOffset() const { return {m_jump.lift, m_jump.lift}; }

    // Coming and going: creature_presence.cpp

    void onAppear() override;
    void onDisappear() override;
    /// The next appearance on a neighbouring cell is a step.
    void allowAppearWalk() { m_presence.mayAppearWalking = true; }
    bool isRemoved() const { return m_presence.removed; }

    // Drawing: creature_drawing.cpp

    void draw(const Point& dest, bool drawSprite = true, LightSink* lights = nullptr) override;
    /// The outfit with its mount and decorations. Any colour but white draws its silhouette.
    void drawOutfit(const Point& dest, Color color = Color::white);
    void drawLight(const Point& dest, LightSink* lights) override;
    int getCurrentAnimationPhase(bool mount = false) const;
    void setDrawOutfitColor(bool draw) { m_look.drawOutfitColor = draw; }
    void setMountShader(std::string_view name);
    void setBounce(uint8_t minHeight, uint8_t height, uint16_t speed) { m_look.bounce = {minHeight, height, speed}; }
    /// `color` is an index into the 8-bit palette.
    void addTimedSquare(uint8_t color);
    void hideTimedSquare() { m_look.timedSquare.visible = false; }
    bool isTimedSquareVisible() const { return m_look.timedSquare.visible; }
    Color getTimedSquareColor() const { return m_look.timedSquare.color; }
    void showStaticSquare(Color color) { m_look.staticSquare = {true, color}; }
    void hideStaticSquare() { m_look.staticSquare.visible = false; }
    bool isStaticSquareVisible() const { return m_look.staticSquare.visible; }
    Color getStaticSquareColor() const { return m_look.staticSquare.color; }

    // Information: creature_information.cpp, creature_information_drawing.cpp

    /// Name, bars and icons, into their own pool. `drawFlags` is a mask of Qvn::DrawFlags.
    void drawInformation(const MapPosInfo& view, const Point& dest, int drawFlags);
    void setName(std::string_view name);
    const std::string& getName() const { return m_information.name.getText(); }
    void setNameShader(std::string name) { m_information.nameShader = std::move(name); }
    const std::string& getNameShader() const { return m_information.nameShader; }
    /// 0 also fires "onDeath".
    void setHealthPercent(uint8_t percent);
    uint8_t getHealthPercent() const { return m_information.healthPercent; }
    bool isDead() const { return getHealthPercent() == 0; }
    bool isFullHealth() const { return getHealthPercent() == 100; }
    void setManaPercent(uint8_t percent) { m_information.manaPercent = percent; }
    uint8_t getManaPercent() const { return m_information.manaPercent; }
    /// Scripts ask, but nothing ever covers a creature's information.
    bool isCovered() const { return false; }

    void setSkull(uint8_t skull);
    void setShield(uint8_t shield);
    void setEmblem(uint8_t emblem);
    void setType(uint8_t type);
    void setIcon(uint8_t icon);
    uint8_t getSkull() const { return m_information.skull.code; }
    uint8_t getShield() const { return m_information.shield.code; }
    uint8_t getEmblem() const { return m_information.emblem.code; }
    uint8_t getType() const { return m_information.type.code; }
    uint8_t getIcon() const { return m_information.icon.code; }
    void setSkullTexture(const std::string& path);
    void setShieldTexture(const std::string& path, bool blink);
    void setEmblemTexture(const std::string& path);
    void setTypeTexture(const std::string& path);
    void setIconTexture(const std::string& path);
    /// Drops the images and fires "onIconsChange" for each entry, whose handler adds them again.
    void setIcons(const std::vector<CreatureIcon>& icons);
    std::vector<CreatureIcon> getIcons() const;
    void setIconsTexture(const std::string& path, const Rect& clip, uint16_t count);

    void setTyping(bool typing) { m_information.typing = typing; }
    bool getTyping() const { return m_information.typing; }
    void sendTyping() const;
    void setTypingIconTexture(const std::string& path);
    void setText(const std::string& text, Color color);
    std::string getText() const;
    void clearText() { setText({}, Color::white); }
    /// Destroys the widget that it replaces.
    void setWidgetInformation(const UIWidgetPtr& widget);
    const UIWidgetPtr& getWidgetInformation() const { return m_information.widget; }

    // Attachments: creature_attachments.cpp

    /// Its "onAttach" follows one turn later.
    void attachPaperdoll(const PaperdollPtr& paperdoll);
    bool detachPaperdollById(uint16_t id);
    void detachPaperdollsByPriority(uint8_t priority);
    void clearPaperdolls();
    PaperdollPtr getPaperdollById(uint16_t id) const;
    std::vector<PaperdollPtr> getPaperdolls() const;

protected:
    void onPositionChange(const Position& newPosition, const Position& oldPosition) override;
    /// Brings the running step up to the clock, and ends it when its time is over.
    void updateWalk();
    virtual void terminateWalk();

    // For the player's own character.

    /// After each update of a step.
    virtual void onWalking() {}
    /// After a new speed is stored, before the running step and the scripts hear of it.
    virtual void onSpeedChanged() {}
    virtual int getPendingStepCount() const { return 0; }
    virtual PlayerGauges getGauges() const { return {}; }

private:
    ThingType* getMountType() const;
    Point getRiderDisplacement() const;
    /// The straight direction that the sprites show.
    Qvn::Direction getDrawDirection() const { return static_cast<Qvn::Direction>(m_patternX); }

    StepTiming calculateStepTiming(uint16_t groundSpeed) const;
    void nextWalkUpdate();
    void updateWalkAnimation();
    TilePtr findWalkingTile() const;
    void setWalkingTile(const TilePtr& tile);
    void updateJump();
    void finishDisappearance();

    void drawMarkerSquares(const Point& dest) const;
    void drawPaperdolls(const Point& dest, int phase, bool onTop, Color color) const;
    Point drawMount(const Point& dest, Color color) const;
    void drawBody(ThingType& type, const Point& dest, int phase, Color color) const;
    void drawBodyLayers(ThingType& type, const Point& dest, int phase, Color color, uint8_t shaderId) const;
    void drawAsObject(ThingType& type, const Point& dest, Color color) const;

    void setBadge(CreatureBadge& badge, uint8_t code, std::string_view event);
    void scheduleShieldBlink();
    CreatureIconList& iconList();

    void onEffectAttached(AttachedEffect& effect) override;
    void applyEffectTransform(const AttachedEffectPtr& effect) override;
    void onEffectDetached(const AttachedEffectPtr& effect, bool stoppedWalkAnimation) override;
    void turnAttachments();
    bool detachPaperdoll(uint32_t serial);

    uint32_t m_id = 0;
    uint32_t m_masterId = 0;
    uint16_t m_speed = 0;
    uint16_t m_baseSpeed = 0;
    /// The speed after the formula; 0 while there was none to apply.
    uint16_t m_stepSpeed = 0;
    uint8_t m_vocation = 0;
    Qvn::Direction m_direction = Qvn::South;
    bool m_passable = false;
    bool m_cameraFollowing = false;

    CreatureWalk m_walk;
    WalkAnimation m_walkAnimation;
    CreatureJump m_jump;
    CreaturePresence m_presence;
    CreatureLook m_look;
    CreatureInformation m_information;
    CreatureAttachments m_worn;
    [[no_unique_address]] CensusToken<CensusKind::Creature> m_creatureCensus;
};

class Player : public Creature {
public:
    bool isPlayer() const final { return true; }
};

class Npc final : public Creature {
public:
    bool isNpc() const override { return true; }
};

class Monster final : public Creature {
public:
    bool isMonster() const override { return true; }
};

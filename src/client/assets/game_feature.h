#pragma once

#include <cstddef>
#include <cstdint>

namespace Qvn {

/// The switches that decide how asset files and messages are laid out, and a few that change how the world is drawn.
/// Scripts and servers address them by number. The numbers missing here can be set and read like any other, but only
/// scripts give them a meaning.
enum class GameFeature : uint8_t {
    MessageChecksum = 1,
    AccountNames = 2,
    LoginChallenge = 3,
    DeathPenalty = 4,
    NpcTradeName = 5,
    WideFreeCapacity = 6,
    WideExperience = 7,
    TotalCapacity = 8,
    /// Base magic level, base skill levels and base speed.
    BaseValues = 9,
    RegenerationTime = 10,
    ChannelMembers = 11,
    Mounts = 12,
    /// A described tile begins with 16 bits that are dropped.
    TilePrefix = 13,
    CreatureEmblems = 14,
    ItemAnimationPhase = 15,
    /// In the single-effect message; the effect list follows WideEffectListIds.
    WideEffectIds = 16,
    /// Sprite ids and the sprite count of the legacy files have 32 bits.
    WideSpriteIds = 18,
    QuickLootCursor = 19,
    OfflineTrainingTime = 20,
    CapitalizedNames = 22,
    ClientPing = 24,
    ExtendedOpcodePing = 25,
    /// Health, mana and mana shield have 32 bits.
    WideHealth = 28,
    WideSkills = 29,
    AwareRangeRequest = 30,
    MapMovePosition = 31,
    AttackSequence = 32,
    BlueNpcNames = 33,
    DiagonalAnimatedTexts = 34,
    /// The pending-game and enter-game messages, and a status byte in the VIP state.
    PendingGame = 35,
    SpeedFormula = 36,
    MapMarkRemoval = 38,
    WideTradeAmounts = 39,
    ContainerPages = 40,
    CreatureTypesAndMarks = 41,
    WideLookTypes = 42,
    Stamina = 43,
    OutfitAddons = 44,
    TalkStatementIds = 45,
    TalkLevels = 46,
    FluidRemapping = 47,
    WidePlayerStates = 48,
    NamedOutfitList = 49,
    PvpModes = 50,
    TextEditDate = 51,
    VipEditing = 52,
    WideBaseSkills = 53,
    CreatureIcons = 54,
    /// Pixels of the SPR file carry an alpha byte.
    SpriteAlpha = 56,
    /// 32 bits follow the premium flag of the player information.
    PremiumTime = 57,
    BrowseField = 58,
    /// The legacy thing-type file has animator blocks, and things follow their animators.
    EnhancedAnimations = 59,
    FirstMessageSize = 61,
    /// A zero byte precedes the RSA block of the login packet.
    LoginZeroByte = 62,
    EncryptedLogin = 63,
    LoginClientVersion = 64,
    LoginContentRevision = 65,
    ExperienceRates = 66,
    AuthenticatorToken = 67,
    UnjustifiedPoints = 68,
    SessionKey = 69,
    DeathType = 70,
    /// Creatures of the legacy thing-type file have an idle and a moving frame group.
    FrameGroups = 71,
    KeepUnawareTiles = 72,
    LoginStoreInfo = 73,
    StoreOfferStates = 74,
    /// The request to open the store carries a kind and a text.
    StoreOpenKind = 75,
    /// Skills 7 to 12.
    AdditionalSkills = 76,
    WideMissileIds = 77,
    WideLevel = 78,
    Soul = 79,
    /// Chooses the rule by which an effect takes its patterns from its position.
    EffectPatternRule = 80,
    /// Lying corpses do not make their neighbours draw again.
    NoCorpseRedraw = 81,
    /// A byte follows the vocation in the player information.
    VocationExtraByte = 82,
    ContainerLootFlags = 83,
    ContainerAmmoCount = 84,
    ItemPodium = 85,
    ItemTiers = 86,
    ItemCharges = 87,
    ItemDuration = 88,
    PodiumItemLook = 89,
    SequencedMessages = 90,
    WideSpellIds = 91,
    /// A fourth coin balance, with its fields in the login, store and character messages.
    FourthCoinBalance = 92,
    ForgeDetails = 93,
    /// A byte follows the skills.
    SkillsExtraByte = 94,
    /// The distance-missile opcode carries a short record that is skipped.
    MissileOpcodeReused = 95,
    VipGroups = 96,
    /// The opcode of the free prey rerolls carries a record that is skipped.
    PreyRerollOpcodeReused = 97,
    WideTradeMoney = 98,
    /// The legacy thing and sprite files serve protocol versions that would use the appearance catalogue.
    LegacyAssets = 100,
    /// Item records carry a shader name, and the text-edit message a whole item record.
    ItemShaders = 101,
    CreatureShaders = 102,
    CreatureAttachedEffects = 103,
    WideCounts = 104,
    WideEffectListIds = 105,
    ContainerKinds = 106,
    /// A byte follows the player states.
    PlayerStatesExtraByte = 108,
    /// Skills 10 and 12 among the additional skills.
    FullAdditionalSkills = 109,
    /// Entry 16 of an item's market description.
    MarketDescription16 = 110,
    LoginWithoutBugReports = 111,
    DecorationKits = 112,
    ContainerFilters = 113,
    SmoothWalkElevation = 115,
    /// Displacements of the legacy file are signed, and creatures leave theirs out of their placement.
    SignedDisplacement = 116,
    ItemTooltips = 117,
    /// Wings, auras, effects and shaders.
    OutfitDecorations = 118,
    ForgeConvergence = 119,
    Familiars = 123,
    AddThingStackPosition = 124,
    /// Tiles are kept up to four times the aware range.
    WideTileRange = 125,
    /// Skills from 13 on and a total capacity in the skills message.
    ExtendedSkills = 126,
    /// Capacities and combat values in the skills message.
    CombatStats = 127,
    Paperdolls = 128,
    /// The monk vocations: their harmony row and their extra defence value.
    Monks = 130,
    /// In hundredths.
    WideLevelPercent = 131,
    EffectSources = 132,
    Soulseals = 134,
    Proficiency = 135,
    ModesWithoutFightMode = 136,
};

inline constexpr size_t gameFeatureCount = 138;

} // namespace Qvn

using Feature = Qvn::GameFeature;

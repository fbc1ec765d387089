#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/routines/Routine.h"
#include "game/board/BallState.h"
#include "game/board/BoardRecord.h"
#include "sdk/config/core/SingletonComponent.h"

class Ball;

// One game on the board: the ladders, the stored progress, the ball in hand, merges, score, gold, level,
// combos and the prop counts.
class GameController : public VexoGames::Singleton::SingletonComponent<GameController> {
 public:
  // Scene references (assigned by the scene).
  engine::Transform* birth = nullptr;
  engine::Transform* firstPos = nullptr;
  engine::Ref<engine::GameObject> current;
  engine::Transform* pole = nullptr;
  std::vector<engine::MaterialPtr> colorMaterials;
  std::vector<int> nums;
  std::vector<int> goalNums;
  int level = 0;
  int freeNum = 0;
  int magnetNum = 0;
  int vibrateNum = 0;
  int bombNum = 0;
  engine::Transform* ballArea = nullptr;
  engine::GameObject* flag = nullptr;
  engine::GameObject* map = nullptr;
  engine::Template freeBall;
  engine::Template BombBall;
  engine::GameObject* bottom = nullptr;
  engine::Template magnetBall;
  int bestScore = 0;
  int currScore = 0;
  int goldNum = 0;
  engine::Template coinPrb;
  engine::GameObject* textPrb = nullptr;
  int shapeId = 0;
  std::vector<int> shapeIDs;
  // Stores shapeIDs under "shapeIDs" as ids joined by '|'; an empty list leaves the stored one.
  void storeShapeIDs();
  bool isMerging = false;
  bool canMagnet = false;
  bool canMove = false;
  std::vector<engine::Ref<engine::GameObject>> comboBalls;
  int oldComboNum = 0;
  engine::Ref<engine::GameObject> lastBall;
  bool needMagnet = true;

  // Ladder ends: 4096 (id 11) is the last ball, so the last goal can be made; two 4096s do not merge.
  static constexpr int kTopId = 11;

  void StartGame();
  void initNumData();
  void init();
  engine::Routine generateBirth(float delay);
  int getNumIndex();
  void generateMergeBall(engine::GameObject& obj);
  void generateMergeBallAnother(engine::GameObject& obj);
  void addScore(int points, glm::vec3 pos);
  int getNumIndexByGoals(int value);
  void modifiyGoalNum();
  void addGold(int amount);
  void costGold(int amount, std::function<void()> success = {});
  bool checkCoinNum(int amount);
  void changePropNum(PropType type, int delta);
  void generateCoinBall();
  float getCoinSize();
  void changeAllBalls();
  void changeBall(glm::vec3 p, Ball& old, engine::Transform* parent);
  void resetGame();
  // The game in progress is kept in the stored settings: at start the kept board comes back, every time the
  // board comes to rest after a change it is stored, and a clean quit stores it as it stands.
  void saveBoard();
  // The kept board's ball in hand, which the next spawn takes instead of a random one; when a special ball
  // had replaced it, that special ball (already paid for) replaces it again once it is ready.
  std::optional<BoardRecord::Hand> nextBall;
  std::optional<BallState> keptSpecial;
  // Raised with each record just before it is stored.
  engine::Event<const std::string&> boardKept;
  // A kept special ball is back in hand: the display shows its tip, and a cancel refunds this prop.
  engine::Event<PropType> keptSpecialBack;
  // The magnet ball's contact: lifts every pair of equal balls and drops each pair together.
  void magnetBalls();
  void stopGame();
  void continueGame();

  // Props. A special ball replaces the ball in hand; it needs one there: in the half second after a launch,
  // or while another special ball is coming, the prop is refused (false) and no count is spent.
  bool canUseBallProp() const;
  // The ball in hand is there to aim and launch: not while a special ball replaces it (the ordinary one is
  // hidden, then the special one rises into the hand).
  bool ballReadyInHand() const { return canMove && current && !generatingProp_; }
  bool generateFreeBall();
  bool generateBombBall();
  bool generateMagnetBall();
  void shakeAllBalls();
  // Cancels the special ball in hand: the hidden ball comes back and one prop of the special ball's type is
  // refunded (through propRefund).
  engine::Routine reduceBall();

  // The goal shown and tested: the level's goal, or the last one once every goal is made.
  int goalId() const;
  bool hasGoal() const { return level >= 0 && level < static_cast<int>(goalNums.size()); }
  int propCount(PropType type) const;

  // Hooks for the display and the panels, which live outside the board: raised where the game redraws
  // the whole display, the score or the gold, and where a made goal opens the success panel.
  engine::Event<> refreshData;
  engine::Event<> refreshScore;
  engine::Event<> refreshGold;
  engine::Event<int> levelUp;  // the new level
  // The guide line of the ball in hand: switched on with the ball's colour when a ball is ready.
  engine::Event<bool, glm::vec4> guideChanged;
  // Aiming: a press on the board with a ball in hand (hides the prop tip), and a launch (a prop ball is away,
  // so the display takes presses again).
  engine::Event<> pressedOnBoard;
  engine::Event<> launched;
  // A special ball is taken (true: the display's buttons wait until it is launched) or was cancelled (false).
  engine::Event<bool> clickBlockChanged;
  // The cancel's refund of the prop whose ball was sent back. Without a listener, nothing is refunded.
  engine::Event<PropType> propRefund;

  // Figures of the run: calls of generateMergeBall that raised a ball, coins made for combos.
  int merges = 0;
  int coinsPaid = 0;
  int propsUsed = 0;
  int levelUps = 0;

  void Start() override;
  void Update() override;

 private:
  engine::Routine _playAppearAnim();
  engine::Routine _playBirthBallAnim(engine::Ref<engine::GameObject> ball);
  engine::Routine _playMergeBallAnim(engine::Ref<engine::GameObject> obj);
  engine::Routine I_flutter(int points, glm::vec3 pos);
  engine::Routine _playMagnetBallAnim(std::vector<engine::Ref<Ball>> list);
  bool usePropBall(PropType type, const engine::Template& prb);
  engine::Routine _generatePropBall(engine::Template prb);
  engine::Routine _playPropBall();
  void replaceLostBallInHand();
  void restoreBoard();
  void takeKeptSpecial(BallState special);
  // Stores the board on the first frame at rest after anything a record holds has changed.
  void keepBoard();
  struct KeptState {
    int score = -1, gold = 0, coins = 0, balls = 0, hand = 0, handId = 0, hidden = 0;
    bool operator==(const KeptState&) const = default;
  };
  KeptState keptState() const;
  KeptState kept_;
  bool movedSinceKept_ = false;
  bool boardRead_ = false;
  bool generatingProp_ = false;
  bool reducingProp_ = false;
  // The prop of the special ball in hand, whatever the prop window showed since: what a cancel gives back.
  PropType propInHand_ = PropType::FREE;
};

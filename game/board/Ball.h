#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/routines/Routine.h"
#include "game/board/BallState.h"

// One ball on the board, in hand, a prop ball or a coin: its number, its state and its contact rules.
class Ball final : public engine::Component {
 public:
  int id = 0;         // ladder index: 0 is 2
  float size = 0.0f;  // growth: addScale × (id % 10)
  BallState state = BallState::BORN;
  engine::MaterialPtr material;  // colorMaterials[id % 10]
  bool haveCollision = false;
  bool canCompound = true;
  int price = 0;
  engine::GameObject* pro = nullptr;  // child with the number projector
  float proSize = 0.0f;
  float baseScale = 1.0f;
  float addScale = 0.1f;
  bool isGround = false;
  float rot = 0.0f;
  bool isDestroy = false;
  bool waitDel = false;
  bool merging = false;
  int shape = -1;  // the selectable shape an ordinary ball was built in; -1 for special and coin balls

  // Kept by BallManager's rest test: where the ball was when it last moved, and for how long (seconds of game
  // time) it has stayed near that point since.
  glm::vec3 restAnchor{0.0f};
  float stillTime = 0.0f;

  // The balls this one has touched lately: the horizontal contact normal, pointing away from the other ball,
  // and how far apart the two centres were then. The central drift does not push a ball into these.
  struct Touch {
    engine::Ref<engine::GameObject> other;
    int otherId = 0;  // found again by id each step, without a liveness check per touch
    glm::vec3 normal{0.0f};
    float reach = 0.0f;
  };
  std::vector<Touch> touching;

  // Applies the id: size, colour, scale and number picture. Balls with a negative id (props, coins) keep
  // the look of their template.
  void modifiedSelf();
  glm::vec3 calcSize();
  // The partner of a merge: vanishes after the end of this frame.
  void DisapperMerge();
  // Vanishes now: merge effect, out of the registry, destroyed at the end of the frame.
  void DisapperNoEffect();
  // A ball that left the board (fell below the floor or far outside the rim): out of the registry and
  // destroyed, without any effect.
  void DisapperLost();
  engine::Routine mergeCoin();
  engine::Routine DestroySelf();

  engine::Rigidbody* rigidbody() const { return gameObject().GetComponent<engine::Rigidbody>(); }
  // True once one of the vanish operations has run on this ball.
  bool vanishing() const { return vanishing_; }
  // The ball the player holds at the launch point: never frozen or drifted, and a special ball does not act
  // until it is launched.
  bool inHand() const;
  // A coin whose collection has started (its gold is paid).
  bool collected() const { return collected_; }

  void Awake() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 private:
  // The merge rule of a contact with another ball; also run on staying contacts, so equal balls that
  // already touch when one of them becomes equal still merge.
  bool tryMerge(Ball& other);
  // |dx| ≤ 10 and |dz| ≤ 10 around p (any height): an impulse of k along the world forward axis.
  static void push(glm::vec3 p, float k);
  bool outsideBoard() const;
  void noteTouch(const engine::Collision& collision);

  bool vanishing_ = false;
  bool collected_ = false;
};

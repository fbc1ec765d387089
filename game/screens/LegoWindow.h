#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/config/core/SingletonComponent.h"

// One shape of the collection: its icon, a lock over it until unlocked, a mark while selected.
class Lego : public engine::Component {
 public:
  int id = 0;
  engine::Image* locked = nullptr;
  engine::Image* unLock = nullptr;
  engine::Button* prop = nullptr;
  bool isLocked = true;
  engine::Image* selected = nullptr;

  void init(int shapeId);
  void renderLegoSelf();
  void clickHandle();
  void Start() override;

 private:
  bool bound_ = false;
};

// The shape collection: unlock the next shape for 100 gold (it is selected at once), pick an unlocked one,
// or take 100 gold free. Every ball on the board is rebuilt in the chosen shape.
class LegoWindow : public VexoGames::Singleton::SingletonComponent<LegoWindow> {
 public:
  engine::Button* closeBtn = nullptr;
  engine::GameObject* mAnimRoot = nullptr;
  engine::Template prop;  // one item
  engine::Transform* content = nullptr;
  engine::Button* unlockBtn = nullptr;
  engine::Button* addGoldBtn = nullptr;
  std::vector<Lego*> legos;

  static constexpr int kUnlockPrice = 100;

  void showAnim();
  void closeWindow();
  void refreshLegoWindow();
  void addGoldByVideo();
  void unLockLego();

  void Start() override;
  void OnEnable() override;

 private:
  bool started_ = false;
};

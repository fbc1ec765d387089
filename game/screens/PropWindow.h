#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/board/BallState.h"
#include "sdk/config/core/SingletonComponent.h"

// The pop-up for a prop at zero: buy it for 300 gold or take it free; either way it is added and used at
// once. It remembers the prop it showed last, which is what the cancel of a shake refunds.
class PropWindow : public VexoGames::Singleton::SingletonComponent<PropWindow> {
 public:
  engine::SpritePtr freeProp, magnetProp, vibrateProp, bombProp;
  engine::Image* photo = nullptr;
  engine::GameObject* mAnim = nullptr;
  engine::Button* videoGetBtn = nullptr;
  engine::Button* coinGetBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  PropType currType = PropType::FREE;
  engine::SpritePtr currSprite;
  engine::Text* title = nullptr;  // the prop's name, over the icon

  static constexpr int kPrice = 300;

  void renderProps(PropType type);
  void showAnim();
  void reducePropNum();
  void hide();
  void handleGetClick();
  void handleFreeGetClick();
  // The tip shown once a special ball is taken (its key in the language tables); empty for the shake.
  static std::string tipText(PropType type);

  void Start() override;
  void OnEnable() override;

 private:
  void generateProp();
  bool refused() const;
  bool bound_ = false;
};

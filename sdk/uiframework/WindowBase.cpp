/*
 * Carries a window from loading to removal. StartLoad looks up the template, and PanelLoadComplete
 * builds the panel under the manager, sorts it, starts the open animation and registers the
 * window. OnClose cuts it off from touches and the manager, but the panel lives on until Dispose
 * destroys it. Layer, mask and animation settings come from the panel's controller.
 */
#include "sdk/uiframework/WindowBase.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "sdk/uiframework/GameUIManager.h"
#include "sdk/uiframework/MaskScreenManager.h"
#include "sdk/uiframework/ResourcesMgr.h"

namespace vexo::uiframework {

void WindowBase::StartLoad(const std::string& UIName, UIOpenWindowParameterPtr param) {
  mStrUIName = UIName;
  mOpenParam = std::move(param);
  // A bare this is enough because LoadAsset calls back before it returns. If no template is found,
  // mPanelRoot stays null and the window is not registered.
  ResourcesMgr::GetInstance()->LoadAsset(mStrUIName,
                                         [this](const engine::Template& panel) { PanelLoadComplete(panel); });
}

void WindowBase::PanelLoadComplete(const engine::Template& panel) {
  GameUIManager* manager = GameUIManager::GetInstance();
  engine::GameObject& root = engine::Instantiate(panel, &manager->transform());
  mPanelRoot = &root;
  // The first child is what the animations scale; the root itself keeps its size.
  mAnimRoot = root.transform().childCount() > 0 ? &root.transform().GetChild(0)->gameObject() : nullptr;
  mCtrlBase = root.GetComponent<UICtrlBase>();

  UpdateLayoutLevel();

  // Scale can only come from a controller, so mCtrlBase is not null inside this branch.
  if (GetWindowOpenAnim() == EWindowAnim::Scale && mAnimRoot) {
    engine::Transform& anim = mAnimRoot->transform();
    anim.SetLocalScale(glm::vec3(0.0f));
    engine::Tweens::Scale(anim, 1.0f, mCtrlBase->OpenAnimTime)->SetEase(engine::Ease::OutBack);
  }

  OnLoadSuccess();
  RefreshData();
  // Last, so that the overridable OnLoadSuccess and RefreshData finish before the window is added.
  manager->AddUI(*this);
}

void WindowBase::UpdateLayoutLevel() {
  if (!mCtrlBase || !mCtrlBase->ctrlCanvas) return;
  engine::Canvas& canvas = *mCtrlBase->ctrlCanvas;
  if (engine::Camera* camera = GameUIManager::GetInstance()->UiCamera()) canvas.SetWorldCamera(camera);
  canvas.pixelPerfect = true;
  canvas.overrideSorting = true;
  canvas.sortingLayerID = static_cast<int>(mCtrlBase->WindowPriority);
  mSortingLayer = canvas.sortingLayerID;
  canvas.sortingOrder = mOpenOrder;
}

void WindowBase::SetOpenOrder(int openOrder) {
  mOpenOrder = openOrder;
  // Before the panel exists only mOpenOrder changes; UpdateLayoutLevel applies it on loading.
  if (mCtrlBase && mCtrlBase->ctrlCanvas) mCtrlBase->ctrlCanvas->sortingOrder = openOrder;
}

EWindowAnim WindowBase::GetWindowOpenAnim() const {
  return mCtrlBase ? mCtrlBase->WindowOpenAnim : EWindowAnim::None;
}

EWindowAnim WindowBase::GetWindowCloseAnim() const {
  return mCtrlBase ? mCtrlBase->WindowCloseAnim : EWindowAnim::None;
}

void WindowBase::OnClickMaskArea() {
  if (ClickMaskAcion) ClickMaskAcion();
}

void WindowBase::OnLoadSuccess() {
  if (mCtrlBase && mCtrlBase->m_UseMask) MaskScreenManager::GetInstance().Show(*this, mCtrlBase->m_MaskAlpha);
}

void WindowBase::OnClose() {
  if (CloseAction) {
    // Moved out and cleared before the call, so the action runs once even if it leads back into
    // OnClose.
    auto action = std::move(CloseAction);
    CloseAction = nullptr;
    action();
  }
  // A closing animation can keep the panel visible for a while, and its buttons must not react
  // then.
  if (mCtrlBase && mCtrlBase->ctrlCanvas)
    if (auto* raycaster = mCtrlBase->ctrlCanvas->GetComponent<engine::GraphicRaycaster>())
      raycaster->SetEnabled(false);
  GameUIManager::GetInstance()->RemoveUI(*this);
}

void WindowBase::Dispose() {
  engine::GameObject* panel = mPanelRoot.get();
  if (!panel) return;
  if (GetWindowCloseAnim() != EWindowAnim::Scale || !mAnimRoot) {
    engine::Destroy(*panel);
    return;
  }
  // The close animation owns the scale from here: an open animation still running would fight it.
  engine::Transform& anim = mAnimRoot->transform();
  engine::Tweens::KillTarget(anim);
  anim.SetLocalScale(glm::vec3(1.0f));
  // The callback holds the panel and not this, as the window object may be gone before the
  // animation ends.
  engine::Ref<engine::GameObject> doomed = panel;
  engine::Tweens::Scale(anim, 0.0f, mCtrlBase->CloseAnimTime)
      ->SetEase(engine::Ease::InBack)
      .OnComplete([doomed] {
        if (doomed) engine::Destroy(*doomed);
      });
}

}  // namespace vexo::uiframework

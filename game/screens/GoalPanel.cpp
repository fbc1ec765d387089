/*
 * Passes the close button's click to the goal controller and reports each enabling to PanelKit.
 */
#include "game/screens/GoalPanel.h"

#include "game/board/GoalController.h"
#include "game/screens/PanelKit.h"

void GoalPanel::Start() {
  if (closeBtn)
    closeBtn->onClick.AddListener([] {
      if (GoalController* goal = GoalController::Instance()) goal->hide();
    });
}

void GoalPanel::OnEnable() {
  PanelKit::CountOpened();
}

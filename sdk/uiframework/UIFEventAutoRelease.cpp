#include "sdk/uiframework/UIFEventAutoRelease.h"

namespace vexo::uiframework {

void UIFEventAutoRelease::AutoRelease(IReleasePtr release) {
  if (release) releaseIDList.push_back(std::move(release));
}

void UIFEventAutoRelease::RemoveAllListener() {
  // Walk a copy: a handler's owner may subscribe again while its old handle is being released.
  const auto handles = releaseIDList;
  for (const auto& handle : handles) handle->Release();
}

void UIFEventAutoRelease::OnDestroy() {
  RemoveAllListener();
}

}  // namespace vexo::uiframework

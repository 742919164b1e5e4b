// The one shaping routine behind SetWindowShape and SetCapShape: cut a form's window to a
// region record of a store.
#pragma once

#include <cstdint>

#include "platform/form.h"
#include "platform/win_api.h"

namespace shaping {

// `record` is record `index` of a store whose last index is `upperBound`, or null when the
// index is outside it; the index check comes first, before anything else happens.
void ShapeWindow(std::int32_t index, std::int32_t upperBound, const winapi::RGNDATAHEADER* record,
                 tk::Form& form);

inline constexpr const char* kRegionReadFailed = "リージョンデータの読み込みに失敗しました。";
inline constexpr const char* kWindowShapeFailed = "ウィンドウの整形に失敗しました。";

}  // namespace shaping

#pragma once

// The form and controller of each window kind the launcher opens. A kind whose
// own window is not built yet gets a placeholder with its title and link row.

#include "app/placeholder_window.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <memory>

using VkpForm = Ui_VK_TJXp;
using VkpController = Modbusp;
inline std::shared_ptr<VkpForm> makeVkpForm() { return std::make_shared<Ui_VK_TJXp>(); }

using KwForm = PlaceholderForm;
using KwController = PlaceholderController;
inline std::shared_ptr<KwForm> makeKwForm() { return std::make_shared<PlaceholderForm>("KW_TJ", "VOK Soft (KW)"); }

using HnForm = PlaceholderForm;
using HnController = PlaceholderController;
inline std::shared_ptr<HnForm> makeHnForm() { return std::make_shared<PlaceholderForm>("HN_TJ", "VOK Soft (HN)"); }

using ZdForm = PlaceholderForm;
using ZdController = PlaceholderController;
inline std::shared_ptr<ZdForm> makeZdForm() { return std::make_shared<PlaceholderForm>("ZD", "ZD Module"); }

using VkForm = PlaceholderForm;
using VkController = PlaceholderController;
inline std::shared_ptr<VkForm> makeVkForm() { return std::make_shared<PlaceholderForm>("VK_TJX", "VK_TJX"); }

#pragma once

// The form and controller of each window kind the launcher opens.

#include "basic_vk/basic_vk_controller.h"
#include "basic_vk/basic_vk_form.h"
#include "temperature/modbus_hn.h"
#include "temperature/modbus_kw.h"
#include "zd/modbus_zd.h"
#include "zd/zd_form.h"
#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <memory>

using VkpForm = Ui_VK_TJXp;
using VkpController = Modbusp;
inline std::shared_ptr<VkpForm> makeVkpForm() { return std::make_shared<Ui_VK_TJXp>(); }

using KwForm = Ui_KW_TJ;
using KwController = ModbusKW;
inline std::shared_ptr<KwForm> makeKwForm() { return std::make_shared<Ui_KW_TJ>(); }

using HnForm = Ui_HN_TJ;
using HnController = ModbusHN;
inline std::shared_ptr<HnForm> makeHnForm() { return std::make_shared<Ui_HN_TJ>(); }

using ZdForm = Ui_ZD;
using ZdController = ModbusZD;
inline std::shared_ptr<ZdForm> makeZdForm() { return std::make_shared<Ui_ZD>(); }

using VkForm = Ui_VK_TJX;
using VkController = Modbus;
inline std::shared_ptr<VkForm> makeVkForm() { return std::make_shared<Ui_VK_TJX>(); }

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

using VkpForm = Ui_VK_TJXp;
using VkpController = Modbusp;

using KwForm = Ui_KW_TJ;
using KwController = ModbusKW;

using HnForm = Ui_HN_TJ;
using HnController = ModbusHN;

using ZdForm = Ui_ZD;
using ZdController = ModbusZD;

using VkForm = Ui_VK_TJX;
using VkController = Modbus;

#pragma once

#include "basic_vk/basic_vk_controller.h"
#include "basic_vk/basic_vk_form.h"

#include <QMainWindow>

#include <memory>

// A basic VK window whose timers are stopped: the test runs every tick itself.
struct ManualBasicVk {
    ManualBasicVk()
    {
        form.setupUi(&window);
        m = std::make_unique<Modbus>(&form);
        m->timer.stop();
        m->timer2.stop();
    }

    void refresh() { m->LoopUpdatingWidgets(); }
    void poll() { m->LoopUpdatingRegisters(); }

    QMainWindow window;
    Ui_VK_TJX form;
    std::unique_ptr<Modbus> m;
};

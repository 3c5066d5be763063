#pragma once

#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QMainWindow>

#include <memory>

// One VK window with its controller, as the launcher builds it.
struct BuiltVkWindow {
    QMainWindow window;
    Ui_VK_TJXp ui;
    std::unique_ptr<Modbusp> ctl;

    BuiltVkWindow()
    {
        ui.setupUi(&window);
        ctl = std::make_unique<Modbusp>(&ui, &window);
    }
    ~BuiltVkWindow() { ctl.reset(); }
};

#pragma once

#include "vk/vk_controller.h"
#include "vk/vk_form.h"

#include <QComboBox>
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

    // The operator picks the one listed port (a simulator's) at 9600 and connects.
    bool connectToOnlyPort()
    {
        ctl->update_ui();
        ui.comboBox->setCurrentIndex(ui.comboBox->findText("9600"));
        ctl->update_ui();
        if (ui.comboBox_3->count() != 1)
            return false;
        ctl->connecting_btn();
        return ctl->client() != nullptr;
    }
};

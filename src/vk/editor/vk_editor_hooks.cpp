#include "vk/editor/vk_editor_hooks.h"

#include "vk/editor/program_editor.h"
#include "vk/vk_controller.h"

#include <QTabWidget>

std::unique_ptr<ProgramEditor> installProgramEditor(Modbusp &vk)
{
    ProgramEditor::Host host;
    host.client = [&vk] { return vk.client(); };
    host.slaveID = [&vk] { return vk.settings().slaveID; };
    host.get_data = [&vk] { return vk.worker.get_data(); };
    host.pause = [&vk] { vk.worker.pause(); };
    host.resume = [&vk] { vk.worker.resume(); };
    host.show_connection_error = [&vk] { vk.show_connection_error(); };
    host.main_window = vk.main_window;
    // The controller's refresh locks its tabs and link row itself; it keeps
    // its own copies of the editor window and mode.
    host.stateChanged = [&vk](const ProgramEditor &e) {
        vk.internal_position_mode1 = e.internal_position_mode1.data();
        vk.condition = ProgramEditor::conditionText(e.condition);
    };
    auto editor = std::make_unique<ProgramEditor>(host);
    ProgramEditor *e = editor.get();

    vk.editorOpener = [e] { e->open_internal_position_mode1(); };
    vk.editorRefresh = [e](const PollSnapshot &snapshot) { e->refresh(snapshot); };

    // The internal position page's "Mode A" tab opens the editor, also when it
    // is the current tab already (a click, not a change of tab).
    QTabWidget *modes = vk.ui->tabWidget_2;
    QObject::connect(modes, &QTabWidget::tabBarClicked, e, [&vk, modes](int index) {
        if (index >= 0 && index == modes->indexOf(vk.ui->tab_6))
            vk.open_internal_position_mode1();
    });
    return editor;
}

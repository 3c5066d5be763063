#pragma once

#include <memory>

class Modbusp;
class ProgramEditor;

// Gives the VK controller its program editor: the opener, the editor's step of
// the 100 ms refresh, and the way in, a click on the "Mode A" tab of the
// internal position page. The controller keeps the result for its lifetime.
std::unique_ptr<ProgramEditor> installProgramEditor(Modbusp &vk);

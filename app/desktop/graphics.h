// Renderer start and end on the main window: the renderer kind from the
// shell's renderer text (kinds this build lacks fall back to OpenGL), the
// renderer callback (fatal errors end the process with exit code 3,
// screenshots become PNG files), the GL fences of the frame driver, the scene
// context, and the scene "world" created from the registry on the first start.
// Main thread only.
#pragma once

#include <cstdint>

#include "app/desktop/shell_state.h"
#include "gfx/gfx.h"

namespace vantrel::desktop {

// Renderer reset flags for the shell's vsync and MSAA state.
uint32_t resetFlags(const ShellState& shell);

// Starts the renderer and gives the scene its surface; false when the renderer
// cannot start (logged). With `forceNoop` the no-op renderer runs (benchmarks).
bool initGraphics(ShellState& shell, bool forceNoop = false);
// Ends the renderer when it runs; the scene keeps everything but its GPU resources.
void shutdownGraphics(ShellState& shell);

// Installs the texture adapter on the renderer and applies the texture switches.
void applyTextureSwitches();

// The renderer callback instance the shell passes to the renderer.
gfx::CallbackI& rendererCallback();

// The renderer kind code of the scene context for a renderer type.
uint8_t sceneRendererKind(gfx::RendererType type);

}  // namespace vantrel::desktop

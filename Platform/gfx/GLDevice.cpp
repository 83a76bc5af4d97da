/*
 * Implements the graphics device on an OpenGL 3.3 context created through SDL. Clear and
 * DrawIndexedPrimitive only record commands with a copy of the current states; Present ends the
 * frame in the command stream and shows it unless it repeats the last one. Calls that reach GL
 * first make the context current on the calling thread. GPU objects freed elsewhere are queued
 * under a mutex and deleted by the device at BeginScene, Present or destruction. The graphics
 * system at the end checks the request, creates the context and hands its ownership to the device.
 */
#include "gfx/GLDevice.h"

#include "gfx/GLCommandStream.h"
#include "gfx/GLPrograms.h"
#include "gfx/GLTextureStore.h"
#include "gfx/GLTranslator.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::gfx
{
namespace
{
// Starts at 1, so no device has the id 0. The id marks which device a GPU object belongs to, since
// GL names are plain numbers that may repeat between contexts.
std::atomic<uint64_t> g_NextDeviceId{1};

// GPU objects whose resources died, possibly on another thread; the device deletes them on its own.
struct PendingReleases
{
    // Guards the three lists; it is held just long enough to add a name or swap the lists out.
    std::mutex mutex;
    std::vector<GLuint> textures;
    std::vector<GLuint> buffers;
    std::vector<GLuint> programs;
};

// The device: the states and calls of IDevice, each clear and draw recorded into the command stream, which hands
// the ones that must be drawn to the GL translation.
class GLDevice : public DeviceBase
{
  public:
    // Takes ownership of the context: the destructor deletes it, even when Start has failed.
    GLDevice(SDL_GLContext context, const PresentParameters& parameters)
        : m_Context(context), m_Id(g_NextDeviceId++), m_Pending(std::make_shared<PendingReleases>()),
          m_TextureStore(context, parameters.deviceWindow), m_Translator(m_Parameters, m_Id, m_TextureStore),
          m_Stream(m_Translator)
    {
        m_Parameters = parameters;
        m_States.SetDefaults(parameters.backBufferWidth, parameters.backBufferHeight);
    }

    // The GL objects go first, while the context is current, and the context last. Textures still
    // held by recorded commands are let go after this body, when m_Stream is destroyed; names
    // queued that late need no deletion of their own, as they vanish with the context.
    ~GLDevice() override
    {
        MakeCurrent();
        m_TextureStore.GiveBackPixels();
        DeletePendingReleases();
        m_Translator.Delete();
        SDL_GL_MakeCurrent(m_Parameters.deviceWindow, nullptr);
        SDL_GL_DeleteContext(m_Context);
    }

    bool Start()
    {
        if (m_Translator.Start())
            return true;
        // Copied into the device because CreateDevice reads the message from there before
        // destroying it.
        m_LastError = m_Translator.Error();
        return false;
    }

    // The size is checked before anything is touched, so a refused call leaves the device as it
    // was. A failure to remake the target comes later, when the new parameters and default states
    // are already in place.
    Result Reset(const PresentParameters& parameters) override
    {
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0 ||
            parameters.backBufferWidth > kMaxTextureSize || parameters.backBufferHeight > kMaxTextureSize)
            return Fail(Result::InvalidCall, "Reset: back buffer size out of range");
        MakeCurrent();
        // A null window means keeping the present one; it is picked before m_Parameters is
        // overwritten.
        SDL_Window* window = parameters.deviceWindow != nullptr ? parameters.deviceWindow : m_Parameters.deviceWindow;
        // Carries out the waiting commands, so it must run before the parameters change and the
        // target is remade.
        m_Stream.ForgetFrames();
        m_Parameters = parameters;
        m_Parameters.deviceWindow = window;
        m_TextureStore.SetWindow(window);
        m_States.SetDefaults(parameters.backBufferWidth, parameters.backBufferHeight);
        return m_Translator.RemakeTarget() ? Result::Ok : Fail(Result::Fail, m_Translator.Error());
    }

    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override
    {
        MakeCurrent();
        // Done here as well as in BeginScene, because a clear is accepted outside a scene and may
        // be the first command of a frame.
        if (!m_Translator.KeepTargetMatchingTheWindow())
            return Fail(Result::Fail, m_Translator.Error());
        DrawCommand command;
        command.clear = true;
        command.clearFlags = flags;
        command.clearColor = color;
        command.clearZ = z;
        command.clearStencil = stencil;
        // The states take part in the comparison of clears: the same colour under another scissor
        // rectangle counts as a changed frame.
        command.states = m_States;
        m_Stream.Record(std::move(command));
        return Result::Ok;
    }

    Result BeginScene() override
    {
        if (m_InScene)
            return Fail(Result::InvalidCall, "BeginScene: already in a scene");
        // Set before the target is matched to the window, so the scene is open and EndScene is
        // accepted even when that step fails.
        m_InScene = true;
        MakeCurrent();
        DeletePendingReleases();
        if (!m_Translator.KeepTargetMatchingTheWindow())
            return Fail(Result::Fail, m_Translator.Error());
        return Result::Ok;
    }

    Result EndScene() override
    {
        if (!m_InScene)
            return Fail(Result::InvalidCall, "EndScene: no scene");
        m_InScene = false;
        return Result::Ok;
    }

    // Succeeds also when the frame repeats the last one and nothing is shown. An empty list of
    // drawn areas tells the translator that the whole picture must reach the window.
    Result Present() override
    {
        MakeCurrent();
        if (m_Stream.FinishFrame())
            m_Translator.ShowInWindow(m_Stream.DrawnAreas());
        // Follows FinishFrame, which drops the commands of the frame before: they may have been
        // the last holders of a texture or program, whose name is then in the queue.
        DeletePendingReleases();
        return Result::Ok;
    }

    // The two unnamed arguments are ignored; RecordDraw finds the vertex range from the indices
    // themselves.
    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, uint32_t, uint32_t, uint32_t startIndex,
                                uint32_t primitiveCount) override
    {
        if (!m_InScene)
            return Fail(Result::InvalidCall, "DrawIndexedPrimitive: outside BeginScene and EndScene");
        const Result valid = ValidateDraw(type, baseVertex, startIndex, primitiveCount);
        // RecordDraw reads the buffers without checks of its own and needs at least one index, so
        // invalid and empty draws must stop here.
        if (valid != Result::Ok || primitiveCount == 0)
            return valid;
        MakeCurrent();
        m_Stream.Record(RecordDraw(type, baseVertex, startIndex, primitiveCount));
        return Result::Ok;
    }

    uint64_t GetRepeatedFrameCount() const override { return m_Stream.RepeatedFrameCount(); }
    void ForgetShownFrame() override { m_Stream.ForgetShownFrame(); }
    uint64_t GetPartFrameCount() const override { return m_Stream.PartFrameCount(); }

    Result CreateShaderProgram(const std::string& vertexSource, const std::string& pixelSource,
                               ShaderProgramPtr* program) override
    {
        const Result made = DeviceBase::CreateShaderProgram(vertexSource, pixelSource, program);
        if (made != Result::Ok)
            return made;
        MakeCurrent();
        const GLuint name = GLPrograms::BuildCustom(vertexSource, pixelSource, &m_LastError);
        if (name == 0)
        {
            // The base class has already made the object; dropping it keeps the caller from
            // holding a program with no GL name behind it.
            program->reset();
            return Result::InvalidCall; // LastError says why
        }
        (*program)->Gpu() = GpuObject{m_Id, name, 0, 0, 0};
        return Result::Ok;
    }

    Result SetShaderProgram(const ShaderProgramPtr& program) override
    {
        // A null program passes and is handed to the base class. The owner is compared because
        // another device's program name could match an unrelated object in this context.
        if (program && program->Gpu().owner != m_Id)
            return Fail(Result::InvalidCall, "SetShaderProgram: the program belongs to another device");
        return DeviceBase::SetShaderProgram(program);
    }

    bool ReadBackBuffer(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) override
    {
        if (pixels == nullptr || width == nullptr || height == nullptr)
            return false;
        MakeCurrent();
        // The target lacks the commands still waiting, so they are carried out first. This frame
        // then can neither be skipped as a repeat nor drawn in part, and its later commands are
        // executed as they are recorded.
        m_Stream.CatchUp();
        *width = m_Parameters.backBufferWidth;
        *height = m_Parameters.backBufferHeight;
        return m_Translator.ReadPixels(pixels);
    }

  protected:
    // The returned function makes no GL call and may run on any thread. It holds the lists weakly,
    // so a resource may outlive the device without keeping them alive; kinds other than texture
    // and program are treated as buffers.
    GpuReleaseQueue ReleaseQueue() override
    {
        std::weak_ptr<PendingReleases> pending = m_Pending;
        return [pending](uint32_t kind, uint32_t name) {
            auto alive = pending.lock();
            if (!alive)
                return; // the device and its context are gone, and the object with them
            std::lock_guard<std::mutex> guard(alive->mutex);
            if (kind == GpuKindTexture)
                alive->textures.push_back(name);
            else if (kind == GpuKindProgram)
                alive->programs.push_back(name);
            else
                alive->buffers.push_back(name);
        };
    }

  private:
    // The draw as a command that carries the bytes it reads and keeps no hold on the buffers.
    DrawCommand RecordDraw(PrimitiveType type, int baseVertex, uint32_t startIndex, uint32_t primitiveCount) const
    {
        // Worked example: indices 10, 11, 12 with baseVertex 100, stream offset 0, stride 32 and a
        // 24-byte vertex format. The copy runs from 110 * 32 = 3520 to 112 * 32 + 24 = 3608, which
        // is 88 bytes. The command's baseVertex is -10, so index 12 reads vertex 2 at byte 64 and
        // ends exactly at 88.
        const uint32_t indexCount = primitiveCount * IndicesPerPrimitive(type);
        const auto* indices = reinterpret_cast<const uint16_t*>(m_States.indices->Data()) + startIndex;
        const auto [lowest, highest] = std::minmax_element(indices, indices + indexCount);
        const uint32_t stride = m_States.streamStride != 0 ? m_States.streamStride : FvfStride(m_States.fvf);
        const uint32_t vertexBegin = m_States.streamOffset + uint32_t(baseVertex + *lowest) * stride;
        // The last vertex counts with its format's size and not the full stride, since a buffer
        // may end without the padding after it.
        const uint32_t vertexEnd = m_States.streamOffset + uint32_t(baseVertex + *highest) * stride +
                                   FvfStride(m_States.fvf);

        DrawCommand command;
        command.states = m_States;
        // The bytes are copied below, so the command need not keep the buffers alive while it
        // waits or serves as the frame on screen.
        command.states.stream.reset();
        command.states.indices.reset();
        // The offset is already part of vertexBegin; leaving it set would apply it twice to the
        // copied range.
        command.states.streamOffset = 0;
        // The revision at this moment lets the stream notice pixels changed between two draws or
        // two frames, though the texture is the same object.
        command.textureRevision = m_States.texture ? m_States.texture->Revision() : 0;
        if (m_States.program)
            command.programMatrices = m_States.program->Matrices();
        command.type = type;
        // Index i now picks vertex i - lowest of the copied range.
        command.baseVertex = -int(*lowest);
        command.vertices.assign(m_States.stream->Data() + vertexBegin, m_States.stream->Data() + vertexEnd);
        command.indices.assign(indices, indices + indexCount);
        return command;
    }

    // SDL tracks the current context per thread, so the switch is skipped only if this thread
    // already has it. The texture store is told of the thread on every call, even without a
    // switch.
    void MakeCurrent()
    {
        if (SDL_GL_GetCurrentContext() != m_Context)
            SDL_GL_MakeCurrent(m_Parameters.deviceWindow, m_Context);
        m_TextureStore.NoteDrawingThread();
    }

    // Needs the context current, which its callers see to. The lists are swapped out under the
    // lock and deleted after it, so a thread releasing a resource never waits for GL.
    void DeletePendingReleases()
    {
        std::vector<GLuint> textures;
        std::vector<GLuint> buffers;
        std::vector<GLuint> programs;
        {
            std::lock_guard<std::mutex> guard(m_Pending->mutex);
            textures.swap(m_Pending->textures);
            buffers.swap(m_Pending->buffers);
            programs.swap(m_Pending->programs);
        }
        for (GLuint program : programs)
            glDeleteProgram(program);
        if (!textures.empty())
            glDeleteTextures(GLsizei(textures.size()), textures.data());
        if (!buffers.empty())
            glDeleteBuffers(GLsizei(buffers.size()), buffers.data());
    }

    SDL_GLContext m_Context;
    uint64_t m_Id;
    std::shared_ptr<PendingReleases> m_Pending;
    // The order of these three matters: each is constructed from the one before, and m_Stream
    // keeps a reference to m_Translator.
    GLTextureStore m_TextureStore;
    GLTranslator m_Translator;
    GLCommandStream m_Stream;
};

// Makes devices and keeps its own last error, since a device that failed to start is gone by the
// time the caller asks why.
class GLGraphicsSystem : public IGraphicsSystem
{
  public:
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override
    {
        SDL_DisplayMode current;
        // SDL returns 0 on success. The format reported below is fixed, whatever pixel format SDL
        // names for the display.
        if (mode == nullptr || SDL_GetCurrentDisplayMode(int(adapter), &current) != 0)
        {
            m_LastError = SDL_GetError();
            return Result::InvalidCall;
        }
        *mode = DisplayMode{uint32_t(current.w), uint32_t(current.h), uint32_t(current.refresh_rate), Format::X8R8G8B8};
        return Result::Ok;
    }

    // Only adapter 0 is accepted, and the unnamed argument is ignored. On failure the caller's
    // device pointer is left untouched.
    Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t, const PresentParameters& parameters,
                        std::unique_ptr<IDevice>* device) override
    {
        if (device == nullptr || adapter != 0 || parameters.deviceWindow == nullptr)
            return Failed(Result::InvalidCall, "CreateDevice: no device window");
        if (type != DeviceType::Hal)
            return Failed(Result::NotAvailable, "CreateDevice: only the hardware device exists");
        if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)
            return Failed(Result::InvalidCall, "CreateDevice: empty back buffer");
        // SDL reads these attributes when it creates the context, so they must be set before that
        // call.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext context = SDL_GL_CreateContext(parameters.deviceWindow);
        if (context == nullptr)
            return Failed(Result::NotAvailable, std::string("no OpenGL 3.3 context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(parameters.deviceWindow, context);
        // epoxy gives the version as ten times the major number plus the minor, so 3.3 is 33. It
        // asks the current context, hence the call just above.
        if (epoxy_gl_version() < 33)
        {
            SDL_GL_DeleteContext(context);
            return Failed(Result::NotAvailable, "OpenGL 3.3 is not available");
        }
        // Buffer swaps do not wait for the display's refresh. The setting applies to the current
        // context.
        SDL_GL_SetSwapInterval(0);
        // From here the device owns the context, so the failure path below must not delete it:
        // destroying the device does.
        auto made = std::make_unique<GLDevice>(context, parameters);
        if (!made->Start())
            return Failed(Result::Fail, made->LastError());
        *device = std::move(made);
        return Result::Ok;
    }

    const std::string& LastError() const override { return m_LastError; }

  private:
    Result Failed(Result result, const std::string& message)
    {
        m_LastError = message;
        return result;
    }

    std::string m_LastError;
};
} // namespace

std::unique_ptr<IGraphicsSystem> CreateGLGraphicsSystem() { return std::make_unique<GLGraphicsSystem>(); }

// Must be called before the window is created, because SDL chooses the window's pixel format from
// these attributes. The sizes are minimums, so the surface may have more bits than asked for.
void RequestWindowSurface()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
} // namespace platform::gfx

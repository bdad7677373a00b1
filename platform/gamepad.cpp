// gamepad.cpp -- gamepad reading, dead zones, edges and the active pad.
#include "platform/gamepad.h"

#include <GLFW/glfw3.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/clamp.h"
#include "platform/console.h"
#include "platform/sys.h"
#include "platform/video.h"

// Reads up to four gamepads once a frame through a table of backend functions, GLFW's by default,
// and publishes them in g_pads. pad_init clears the records, installs the connection callback,
// loads a mapping file once and polls. pad_poll walks all 16 joystick ids, packs readable gamepads
// into records in id order, applies dead zones, derives button edges and picks the active pad.
// Button history is kept per joystick id rather than per record, so edges stay right when a pad
// moves to another record.
GamepadState g_pads[PAD_MAX];
int32_t g_pad_count = 0;
int32_t g_pad_active = 0;

// Indexed by joystick id: whether the pad has been announced, and its buttons at the previous
// poll.
static uint8_t s_jid_seen[PAD_JIDS];
static uint8_t s_jid_buttons[PAD_JIDS][PAD_BUTTONS];
// Indexed by record, so a stored speed follows the record index rather than the pad.
static int32_t s_rumble[PAD_MAX][2]; // low, high motor speed per user
static int s_mappings_loaded = 0;

// ---- the GLFW backend ---------------------------------------------------------

static int glfw_window_ready(void)
{
    return g_video.window != nullptr;
}

static int glfw_is_gamepad(int jid)
{
    return glfwJoystickIsGamepad(jid) == GLFW_TRUE;
}

static int glfw_read_state(int jid, PadReading* r)
{
    GLFWgamepadstate s;
    if (!glfwGetGamepadState(jid, &s))
        return 0;
    for (int b = 0; b < PAD_BUTTONS; b++)
        r->buttons[b] = s.buttons[b] == GLFW_PRESS;
    for (int a = 0; a < PAD_AXES; a++)
        r->axes[a] = s.axes[a];
    return 1;
}

static const char* glfw_name(int jid)
{
    return glfwGetGamepadName(jid);
}

static int glfw_update_mappings(const char* text)
{
    return glfwUpdateGamepadMappings(text) == GLFW_TRUE;
}

static void glfw_install_callback(void (*cb)(int, int))
{
    glfwSetJoystickCallback(cb);
}

static const PadBackend GLFW_BACKEND = {glfw_window_ready,    glfw_is_gamepad,
                                        glfw_read_state,      glfw_name,
                                        glfw_update_mappings, glfw_install_callback};
static const PadBackend* s_backend = &GLFW_BACKEND;

void pad_set_backend(const PadBackend* backend)
{
    s_backend = backend ? backend : &GLFW_BACKEND;
}

// ---- dead zones -------------------------------------------------------------------

#define STICK_DEAD   (9830.0f / 65536.0f)
#define TRIGGER_DEAD (3276.0f / 65536.0f)

// Radial dead zone; the live range is rescaled to start at 0 at its edge.
void pad_stick_to_fixed(float x, float y, Fixed* out_x, Fixed* out_y)
{
    // STICK_DEAD is about 0.15 of full travel. Example: (0.575, 0) has length 0.575, so k = (0.575
    // - 0.15) / 0.85 = 0.5 and x becomes 32768. A diagonal longer than 1 clamps k to 1 and is
    // scaled back to unit length.
    float len = sqrtf(x * x + y * y);
    if (len <= STICK_DEAD || len <= 1e-6f)
    {
        *out_x = 0;
        *out_y = 0;
        return;
    }
    float k = (len - STICK_DEAD) / (1.0f - STICK_DEAD);
    if (k > 1.0f)
        k = 1.0f;
    k /= len;
    *out_x = clamp_i32((int)(k * x * 65536.0f), -65536, 65536);
    *out_y = clamp_i32((int)(k * y * 65536.0f), -65536, 65536);
}

Fixed pad_trigger_to_fixed(float value)
{
    // Raw triggers run -1..1, so t maps them to 0..1 before the 0.05 dead zone. A raw 0 gives t
    // 0.5, then (0.5 - 0.05) / 0.95, about 31043.
    float t = (1.0f + value) * 0.5f;
    if (t <= TRIGGER_DEAD)
        return 0;
    float v = (t - TRIGGER_DEAD) / (1.0f - TRIGGER_DEAD);
    if (v < 0.0f)
        v = 0.0f;
    if (v > 1.0f)
        v = 1.0f;
    return clamp_i32((int)(v * 65536.0f), 0, 65536);
}

// ---- mappings ----------------------------------------------------------------------

// Real mapping files are tens of KB; anything far larger is not one.
#define PAD_MAPPINGS_MAX_BYTES (1u << 20)

static int load_mappings(const char* path)
{
    uint8_t* text = nullptr;
    size_t size = 0;
    SysReadResult r = sys_read_file(path, PAD_MAPPINGS_MAX_BYTES, &text, &size);
    // Kept short: a console line holds 63 characters.
    if (r == SYS_READ_NOT_FILE || r == SYS_READ_DENIED)
        console_print("Skipped gamepad mappings %s: %s\n", path, sys_read_result_text(r));
    else if (r == SYS_READ_TOO_LARGE)
        console_print("Skipped gamepad mappings %s: over %u KB\n", path,
                      (unsigned)(PAD_MAPPINGS_MAX_BYTES / 1024));
    // Other failures return 0 with no message, so pad_init quietly tries the second path.
    if (r != SYS_READ_OK)
        return 0;
    int ok = 0;
    // An empty file is not handed to the backend; the buffer is freed whether or not the backend
    // accepts it.
    if (size > 0 && s_backend->update_mappings((const char*)text))
    {
        console_print("Loaded gamepad mappings from %s\n", path);
        ok = 1;
    }
    free(text);
    return ok;
}

// ---- records -----------------------------------------------------------------------

static void clear_record(GamepadState* p)
{
    memset(p, 0, sizeof(*p));
    p->jid = -1;
}

static void clear_jid(int jid)
{
    s_jid_seen[jid] = 0;
    memset(s_jid_buttons[jid], 0, PAD_BUTTONS);
}

void pad_init(void)
{
    for (int i = 0; i < PAD_MAX; i++)
        clear_record(&g_pads[i]);
    memset(s_jid_seen, 0, sizeof(s_jid_seen));
    memset(s_jid_buttons, 0, sizeof(s_jid_buttons));
    memset(s_rumble, 0, sizeof(s_rumble));
    g_pad_count = 0;
    g_pad_active = 0;
    if (!s_backend->window_ready())
        return;
    s_backend->install_callback(platfrm_joystick_callback);
    if (!s_mappings_loaded)
    {
        // The flag is set even when both files fail, so neither is retried until pad_shutdown
        // resets it.
        if (!load_mappings("gamecontrollerdb.txt"))
            load_mappings("ASSTS\\SYS\\GAMEPAD.TXT");
        s_mappings_loaded = 1;
    }
    pad_poll();
}

void platfrm_joystick_callback(int jid, int event)
{
    if (jid < 0 || jid >= PAD_JIDS)
        return;
    if (event == PAD_EVENT_CONNECTED)
    {
        // Clearing on connect drops stale history, so the first poll reports no leftover releases.
        // It also resets the seen flag, so the pad is announced again.
        clear_jid(jid);
        if (s_backend->is_gamepad(jid))
        {
            const char* name = s_backend->name(jid);
            console_print("Gamepad connected [JID %d]: %s\n", jid, name ? name : "Unknown Gamepad");
        }
    }
    else if (event == PAD_EVENT_DISCONNECTED)
    {
        clear_jid(jid);
        console_print("Gamepad disconnected [JID %d]\n", jid);
    }
}

void pad_poll(void)
{
    if (!s_backend->window_ready())
        return;
    int filled = 0;
    int candidate = -1;
    for (int jid = 0; jid < PAD_JIDS; jid++)
    {
        PadReading r;
        // An id that is not a readable gamepad loses its history every frame, so a returning pad
        // starts fresh and is announced again.
        if (!s_backend->is_gamepad(jid) || !s_backend->read_state(jid, &r))
        {
            clear_jid(jid);
            continue;
        }
        const char* name = s_backend->name(jid);
        if (!s_jid_seen[jid])
        {
            s_jid_seen[jid] = 1;
            memset(s_jid_buttons[jid], 0, PAD_BUTTONS);
            console_print("Gamepad active [JID %d]: %s\n", jid, name ? name : "Gamepad");
        }
        // A fifth or later pad is announced but gets no record, and its button history is not
        // updated.
        if (filled >= PAD_MAX)
            continue;
        GamepadState* p = &g_pads[filled];
        clear_record(p);
        p->connected = 1;
        p->jid = jid;
        snprintf(p->name, sizeof(p->name), "%s", name ? name : "Gamepad");
        pad_stick_to_fixed(r.axes[0], r.axes[1], &p->axes[0], &p->axes[1]);
        pad_stick_to_fixed(r.axes[2], r.axes[3], &p->axes[2], &p->axes[3]);
        p->axes[4] = pad_trigger_to_fixed(r.axes[4]);
        p->axes[5] = pad_trigger_to_fixed(r.axes[5]);
        memcpy(p->axes_copy, p->axes, sizeof(p->axes));
        int touched = 0;
        for (int b = 0; b < PAD_BUTTONS; b++)
        {
            uint8_t d = r.buttons[b] ? 1 : 0;
            uint8_t was = s_jid_buttons[jid][b];
            p->down[b] = d;
            // Edges compare against this joystick id's history: pressed only on the first frame
            // down, released only on the first frame up.
            p->pressed[b] = d && !was;
            p->released[b] = !d && was;
            s_jid_buttons[jid][b] = d;
            if (d)
            {
                p->buttons |= (uint16_t)(1u << b);
                touched = 1;
            }
        }
        // Axes count only past the dead zone, so resting sticks and triggers (raw -1 gives 0)
        // never take over the active pad.
        for (int a = 0; a < PAD_AXES; a++)
            if (p->axes[a] != 0)
                touched = 1;
        p->rumble_low = s_rumble[filled][0];
        p->rumble_high = s_rumble[filled][1];
        if (touched && candidate < 0)
            candidate = filled;
        filled++;
    }
    g_pad_count = filled;
    for (int i = filled; i < PAD_MAX; i++)
        clear_record(&g_pads[i]);
    // With nothing touched the active pad stays, unless its record is gone; with no pads it
    // becomes 0.
    if (candidate >= 0)
        g_pad_active = candidate;
    else if (g_pad_active >= g_pad_count)
        g_pad_active = 0;
}

void pad_shutdown(void)
{
    // Rumble would be stopped here for any user with a stored motor speed;
    // nothing stores one, and Linux pads have no such call through GLFW.
    memset(s_rumble, 0, sizeof(s_rumble));
    for (int i = 0; i < PAD_MAX; i++)
        clear_record(&g_pads[i]);
    memset(s_jid_seen, 0, sizeof(s_jid_seen));
    memset(s_jid_buttons, 0, sizeof(s_jid_buttons));
    g_pad_count = 0;
    g_pad_active = 0;
    // This makes the next pad_init load the mapping file again.
    s_mappings_loaded = 0;
}

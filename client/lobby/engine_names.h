#pragma once
// The engine names the lobby's sources use unqualified. Include from .cpp files only, after the
// engine headers they need.
#include "platform/engine/app_info.h"
#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_widgets.h"
#include "platform/engine/world.h"

using t2::engine::AppInfo;
using t2::engine::Button;
using t2::engine::Canvas;
using t2::engine::RectTransform;
using t2::engine::Color;
using t2::engine::Component;
using t2::engine::Image;
using t2::engine::Input;
using t2::engine::InputField;
using t2::engine::Object;
using t2::engine::ObjectRef;
using t2::engine::Quat;
using t2::engine::Resources;
using t2::engine::NextFrame;
using t2::engine::Routine;
using t2::engine::ScrollView;
using t2::engine::Selectable;
using t2::engine::Slider;
using t2::engine::Text;
using t2::engine::Toggle;
using t2::engine::ToggleGroup;
using t2::engine::Vec2;
using t2::engine::Vec3;
using t2::engine::WaitSeconds;
using t2::engine::World;

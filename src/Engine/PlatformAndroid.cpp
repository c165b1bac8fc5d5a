// Android-only parts of SdlPlatform; compiled into Android builds only.
#ifdef __ANDROID__

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <cstdint>
#include <string>

#include "Engine/Log.h"
#include "Engine/Platform.h"

namespace Engine {
namespace {

// Clears a pending Java exception, logging it as a failure of what; true if there was one.
bool ClearException(JNIEnv* env, const char* caller, const char* what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    LogError(std::string(caller) + ": " + what + " raised a Java exception");
    return true;
}

// Configuration.UI_MODE_NIGHT_MASK and its values.
constexpr jint UI_MODE_NIGHT_MASK = 0x30;
constexpr jint UI_MODE_NIGHT_NO = 0x10;
constexpr jint UI_MODE_NIGHT_YES = 0x20;
// Night mode can change while the app is in front (a quick setting, a schedule).
constexpr std::uint64_t NIGHT_MODE_READ_INTERVAL_MS = 1000;

// The object a no-argument method of `object` returns, or null (logged); `object` is kept.
jobject CallObjectGetter(JNIEnv* env, jobject object, const char* method, const char* signature) {
    jclass objectClass = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(objectClass, method, signature);
    env->DeleteLocalRef(objectClass);
    if (ClearException(env, "GetSystemTheme", method) || id == nullptr) {
        return nullptr;
    }
    jobject result = env->CallObjectMethod(object, id);
    if (ClearException(env, "GetSystemTheme", method)) {
        return nullptr;
    }
    return result;
}

// getResources().getConfiguration().uiMode & UI_MODE_NIGHT_MASK of the current activity.
SystemTheme ReadNightMode() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (env == nullptr) {
        return SystemTheme::Unknown;
    }
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (activity == nullptr) {
        return SystemTheme::Unknown;
    }
    SystemTheme theme = SystemTheme::Unknown;
    jobject resources =
        CallObjectGetter(env, activity, "getResources", "()Landroid/content/res/Resources;");
    jobject configuration = resources == nullptr
                                ? nullptr
                                : CallObjectGetter(env, resources, "getConfiguration",
                                                   "()Landroid/content/res/Configuration;");
    if (configuration != nullptr) {
        jclass configurationClass = env->GetObjectClass(configuration);
        jfieldID uiModeField = env->GetFieldID(configurationClass, "uiMode", "I");
        if (!ClearException(env, "GetSystemTheme", "GetFieldID(uiMode)") &&
            uiModeField != nullptr) {
            const jint night = env->GetIntField(configuration, uiModeField) & UI_MODE_NIGHT_MASK;
            theme = night == UI_MODE_NIGHT_YES  ? SystemTheme::Dark
                    : night == UI_MODE_NIGHT_NO ? SystemTheme::Light
                                                : SystemTheme::Unknown;
        }
        env->DeleteLocalRef(configurationClass);
        env->DeleteLocalRef(configuration);
    }
    if (resources != nullptr) {
        env->DeleteLocalRef(resources);
    }
    env->DeleteLocalRef(activity);
    return theme;
}

}  // namespace

SystemTheme SdlPlatform::GetSystemTheme() {
    const std::uint64_t now = SDL_GetTicks64();
    if (androidThemeReadAt_ != 0 && now - androidThemeReadAt_ < NIGHT_MODE_READ_INTERVAL_MS) {
        return androidTheme_;
    }
    androidThemeReadAt_ = now == 0 ? 1 : now;
    androidTheme_ = ReadNightMode();
    return androidTheme_;
}

// Calls the current activity's moveTaskToBack(true): the task goes behind the others and
// keeps its state.
void SdlPlatform::MoveToBackground() {
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (env == nullptr) {
        LogError("MoveToBackground: no JNI environment");
        return;
    }
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (activity == nullptr) {
        LogError(std::string("MoveToBackground: no activity: ") + SDL_GetError());
        return;
    }
    jclass activityClass = env->GetObjectClass(activity);
    jmethodID moveTaskToBack = env->GetMethodID(activityClass, "moveTaskToBack", "(Z)Z");
    if (!ClearException(env, "MoveToBackground", "GetMethodID(moveTaskToBack)") &&
        moveTaskToBack != nullptr) {
        env->CallBooleanMethod(activity, moveTaskToBack, JNI_TRUE);
        ClearException(env, "MoveToBackground", "moveTaskToBack");
    }
    env->DeleteLocalRef(activityClass);
    env->DeleteLocalRef(activity);
}

}  // namespace Engine

#endif  // __ANDROID__

// Android-only parts of SdlPlatform; compiled into Android builds only.
#ifdef __ANDROID__

#include <SDL.h>
#include <SDL_system.h>
#include <jni.h>

#include <string>

#include "Engine/Log.h"
#include "Engine/Platform.h"

namespace Engine {
namespace {

// Clears a pending Java exception, logging it as a failure of what; true if there was one.
bool ClearException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    LogError(std::string("MoveToBackground: ") + what + " raised a Java exception");
    return true;
}

}  // namespace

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
    if (!ClearException(env, "GetMethodID(moveTaskToBack)") && moveTaskToBack != nullptr) {
        env->CallBooleanMethod(activity, moveTaskToBack, JNI_TRUE);
        ClearException(env, "moveTaskToBack");
    }
    env->DeleteLocalRef(activityClass);
    env->DeleteLocalRef(activity);
}

}  // namespace Engine

#endif  // __ANDROID__

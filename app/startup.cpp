/*
 * Runs the application around one main form, which is owned outside the try block, so a form
 * already created still exists while the error box is shown.
 */
#include "app/startup.h"

#include <memory>

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/form.h"
#include "platform/message_box.h"

int StartUp(const std::function<TForm*()>& create_main_form) {
  std::unique_ptr<TForm> main_form;
  try {
    Application->Initialize();
    main_form.reset(create_main_form());
    Application->Run(main_form.get());
  } catch (const Exception& e) {
    ShowException(e);
  }
  return 0;
}

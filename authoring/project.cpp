#include "authoring/project.h"

CProject& TheProject() {
  static CProject project;
  return project;
}

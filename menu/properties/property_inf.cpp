/*
 * Builds property descriptors: the constructor fills every field, moving each text in, and Clone
 * returns a heap copy made by the implicit copy constructor.
 */
#include "menu/properties/property_inf.h"

#include <utility>

// The arguments come in another order than the fields: index is the seventh argument but the first
// field.
CPropertyInf::CPropertyInf(int set, int group, CString key, CString value, int editorKind, CString choices,
                           int index, int rangeType, CString range, CString description,
                           CString dependentKeys, CString dependentValues, CString triggerValues)
    : index(index),
      editorKind(editorKind),
      set(set),
      group(group),
      key(std::move(key)),
      value(std::move(value)),
      choices(std::move(choices)),
      description(std::move(description)),
      dependentKeys(std::move(dependentKeys)),
      dependentValues(std::move(dependentValues)),
      triggerValues(std::move(triggerValues)),
      rangeType(rangeType),
      range(std::move(range)) {}

std::unique_ptr<CPropertyInf> CPropertyInf::Clone() const {
  return std::make_unique<CPropertyInf>(*this);
}

#pragma once
// One property descriptor: what the property panel needs to show and edit one property.
#include <memory>

#include "platform/mfc/cstring.h"

class CPropertyInf {
 public:
  // All texts empty, all numbers 0.
  CPropertyInf() = default;
  CPropertyInf(int set, int group, CString key, CString value, int editorKind, CString choices, int index,
               int rangeType, CString range, CString description, CString dependentKeys,
               CString dependentValues, CString triggerValues);

  // A copy of every field.
  std::unique_ptr<CPropertyInf> Clone() const;

  bool operator==(const CPropertyInf&) const = default;

  int index = 0;       // position in the set's descriptor list; -1 for the panel's group markers
  int editorKind = 0;  // EditorKind
  int set = 0;         // PropertySetNumber
  int group = 0;       // PropertyGroup
  CString key;
  CString value;
  CString choices;      // allowed values separated by "|", for choice lists
  CString description;  // help text from the string table
  // Alternatives separated by "|"; within one, keys and values separated by ",".
  CString dependentKeys;
  CString dependentValues;
  CString triggerValues;  // one trigger value per alternative, separated by "|"
  int rangeType = 0;      // RangeType
  CString range;          // "low,high"; empty without a range check
};

#pragma once
// Graph building blocks shared by the decoding and peak graphs; all work on unconnected pins.
#include <vector>

#include "platform/dshow/filter_graph.h"

// The filter's pins of a direction that are not connected.
HRESULT GetUnconnectedPins(CBaseFilter* filter, PIN_DIRECTION direction, std::vector<CBasePin*>* pins);
// The filter's first output pin (in pin order) whose connection state is the one asked for:
// connected or not. Null when there is none, or no filter. No reference is added.
CBasePin* FindOutputPin(CBaseFilter* filter, bool connected);
// Tries every unconnected output of source with every unconnected input of destination through
// intelligent connect: S_OK at the first success, E_FAIL when none connects.
HRESULT ConnectFilters(CFilterGraph* graph, CBaseFilter* source, CBaseFilter* destination);
// Tries ConnectFilters from every other filter of the graph to destination.
HRESULT ConnectToFilter(CFilterGraph* graph, CBaseFilter* destination);
// Adds a null renderer and answers its input pin.
HRESULT AddNullRenderer(CFilterGraph* graph, CBasePin** pin);
// Ends every unconnected output pin of the graph in a null renderer of its own.
HRESULT RenderUnconnectedOutputs(CFilterGraph* graph);

// The output pins that feed the filter's connected input pins, in pin order. No reference is
// added. VFW_E_NOT_CONNECTED when no input of the filter is connected.
HRESULT GetConnectedInputPeers(CBaseFilter* filter, std::vector<CBasePin*>* peers);
// Connects each pin of the list, in order, to the first unconnected input of filter that
// intelligent connect can reach: S_OK when every pin was connected, VFW_S_PARTIAL_RENDER when some
// were, E_FAIL when none was.
HRESULT ConnectPinsToFilter(CFilterGraph* graph, const std::vector<CBasePin*>& pins, CBaseFilter* filter);
// Puts replacement (added here without a name) in the graph in place of filter: the outputs that
// fed filter are moved to replacement, filter leaves the graph (its downstream connections go with
// it) and every output left unconnected ends in a null renderer. The graph must be stopped
// (VFW_E_NOT_STOPPED); VFW_E_NOT_FOUND when filter is not in the graph, VFW_E_NOT_CONNECTED when
// none of its inputs is connected. When no moved output reaches replacement, the graph is put back
// as it was and the result is VFW_E_CANNOT_CONNECT.
HRESULT ReplaceFilter(CFilterGraph* graph, CBaseFilter* filter, CBaseFilter* replacement);
// ReplaceFilter with a new null renderer.
HRESULT ReplaceWithNullRenderer(CFilterGraph* graph, CBaseFilter* filter);

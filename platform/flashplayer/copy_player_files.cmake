# Copies the web player's files (scripts, wasm modules, licences) from the npm package FROM to TO.
if(NOT EXISTS ${FROM}/ruffle.js)
  message(WARNING "web player package missing in ${FROM}: run scripts/setup")
  return()
endif()
file(GLOB files ${FROM}/*.js ${FROM}/*.wasm ${FROM}/LICENSE* ${FROM}/package.json)
file(COPY ${files} DESTINATION ${TO})

# Copies the web player's files (scripts, wasm modules, licences) from the npm package FROM and our
# host page from HOST to TO, then touches STAMP. Without the package (scripts/setup not run) it
# warns and leaves STAMP alone, so that the next build tries again.
if(NOT EXISTS ${FROM}/ruffle.js)
  message(WARNING "web player package missing in ${FROM}: run scripts/setup")
  return()
endif()
file(GLOB files ${FROM}/*.js ${FROM}/*.wasm ${FROM}/LICENSE* ${FROM}/package.json)
file(COPY ${files} ${HOST}/host.html ${HOST}/host.js ${HOST}/realm.html ${HOST}/realm.js DESTINATION ${TO})
file(TOUCH ${STAMP})

# varnu_generate_asset_table(<output .cpp> <table name> DIST <folder> DEPENDS <files...>)
# Adds the command that writes the table of the front-end folder <folder> as the definition of
# varnu::manifest::<table name>; the caller compiles <output .cpp>. The generator target is
# defined in tools/asset_gen, which may be configured after the caller.
function(varnu_generate_asset_table output name)
  cmake_parse_arguments(G "" "DIST" "DEPENDS" ${ARGN})
  add_custom_command(
    OUTPUT "${output}"
    COMMAND varnu_asset_gen "${G_DIST}" "${output}" "${name}"
    DEPENDS varnu_asset_gen ${G_DEPENDS}
    COMMENT "Compressing the front end ${G_DIST} into ${name}"
    VERBATIM)
endfunction()

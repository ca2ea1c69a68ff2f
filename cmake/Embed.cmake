# quarn_embed_files(<out.S> <table symbol> <root dir> <files...>)
# Writes an assembly file that pulls each file in with .incbin and emits a table
#   struct { const char* name; const unsigned char* begin; const unsigned char* end; } <symbol>[];
#   unsigned long <symbol>_count;
# Names are paths relative to <root dir>, with a leading "/". .incbin keeps the
# bytes exact (CRLF line ends of migrations survive) and compiles in no time.
function(quarn_embed_files out_s symbol root)
  set(body ".section .rodata\n.balign 16\n")
  set(table "")
  set(names "")
  set(i 0)
  foreach(f IN LISTS ARGN)
    file(RELATIVE_PATH rel "${root}" "${f}")
    set(body "${body}${symbol}_data_${i}:\n.incbin \"${f}\"\n${symbol}_data_${i}_end:\n.byte 0\n.balign 16\n")
    set(names "${names}${symbol}_name_${i}: .asciz \"/${rel}\"\n")
    set(table "${table}.quad ${symbol}_name_${i}, ${symbol}_data_${i}, ${symbol}_data_${i}_end\n")
    math(EXPR i "${i} + 1")
  endforeach()
  # The table holds addresses, so it lives in a relocatable read-only section.
  set(content "${body}${names}.section .data.rel.ro,\"aw\"\n.balign 8\n.globl ${symbol}\n${symbol}:\n${table}.quad 0, 0, 0\n.globl ${symbol}_count\n${symbol}_count:\n.quad ${i}\n.section .note.GNU-stack,\"\",@progbits\n")
  file(CONFIGURE OUTPUT "${out_s}" CONTENT "${content}" @ONLY)
endfunction()

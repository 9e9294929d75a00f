local function main()
  local t, n = "hello world", 0
  for i = 1, 100000 do
    local start = 1 + i % 5
    local u = string.upper(string.sub(t, start, start + 4))
    -- AT() answers 0 when the text is absent; string.find answers nil.
    n = n + (string.find(u, "L", 1, true) or 0)
          + #(string.gsub(t, "o", "00"))  -- "o" has no pattern characters: a plain replace
  end
  print(n)
end
main()

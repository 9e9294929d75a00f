local function main()
  local s = ""
  for i = 1, 50000 do
    s = s .. "ab"
  end
  print(#s)
end
main()
